// Temporary: everything below is being written.
#include "effects/effects.h"

// Defines the explosion, fragment and spark tables at the sizes the header fixes, and gives each
// spawn, move and draw step an empty body, so the tables stay untouched.
Explosion explosionTable[explosionCount];
void spawnExplosion(int, int, int) {}
void drawExplosions() {}
Fragment fragmentTable[fragmentCount];
void spawnFragment(float, float, int, int, float) {}
void moveFragments() {}
void drawFragments() {}
Spark sparkTable[sparkCount];
void spawnSpark(int, int, int, int) {}
void moveSparks() {}
void drawSparks() {}
