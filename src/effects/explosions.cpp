// Explosions: nine-picture animations started where something is destroyed or hit.
#include "effects/effects.h"
#include "platform/kit.h"
#include "shell/shell.h"
#include "stage/stage.h"

Explosion explosionTable[explosionCount];

// Starts an explosion in the first free entry, or drops it when the table is full.
// Called by the shot hits, the player hit, the bomb and the boss's destruction.
void spawnExplosion(int x, int y, int frameTime) {
    for (auto& e : explosionTable) {
        if (e.active) continue;
        e.x = x;
        e.y = y;
        e.active = 1;
        e.frameTime = frameTime;
        e.picture = 0;
        e.tick = 0;
        return;
    }
}

// Draws every running explosion, then moves its animation on unless paused; the last
// picture is held its full time before the entry frees. Stage frame, every frame.
void drawExplosions() {
    for (auto& e : explosionTable) {
        if (e.active != 1) continue;
        DrawRectGraph(e.x - cameraX, e.y, 80 * e.picture, 0, 80, 80, explosionSheet, KIT_TRUE,
                      KIT_FALSE);
        if (paused != 0) continue;
        e.tick += 1;
        if (e.tick > e.frameTime) {
            e.picture += 1;
            e.tick = 0;
            if (e.picture > 8) e.active = 0;
        }
    }
}
