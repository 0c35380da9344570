// Effects: explosions, fragments and hit sparks. Purely visual; they never collide.
#pragma once

#include "shell/trig.h"

// One straight step of a body: `degrees` 0 right, 90 up, with the game's own degree factor;
// the new position is stored back as 32-bit floats. Used by every flying object.
inline void moveAlong(float& x, float& y, double degrees, float speed) {
    const double r = degrees * 0.0174532925;
    x = static_cast<float>(x + trig::cos(r) * speed);
    y = static_cast<float>(y - trig::sin(r) * speed);
}

// --- explosions ---

struct Explosion {
    int active;
    int x;          // left edge of the 80x80 picture, playfield coordinates
    int y;          // top edge
    int picture;    // 0..8; 9 ends the explosion
    int frameTime;  // extra frames each picture is held
    int tick;       // frames the current picture has been shown
};
constexpr int explosionCount = 500;
extern Explosion explosionTable[explosionCount];

void spawnExplosion(int x, int y, int frameTime);
void drawExplosions();

// --- fragments ---

struct Fragment {
    float x;
    float y;
    float maxDistance;
    float distance;
    int originX;
    int originY;
    float speed;
    int angle;  // degrees
    int active;
    int pieceFrame0;  // 0..15
    int pieceFrame1;  // 0..6
    int pieceFrame2;  // 0..3
};
constexpr int fragmentCount = 30;
extern Fragment fragmentTable[fragmentCount];

void spawnFragment(float x, float y, int angle, int maxDistance, float speed);
void moveFragments();
void drawFragments();

// --- hit sparks ---

struct Spark {
    float x;
    float y;
    int angle;  // degrees, 0..359
    float speed;
    int active;
    int lifetime;  // moves before it ends
    int age;       // moves made so far
};
constexpr int sparkCount = 100;
extern Spark sparkTable[sparkCount];

void spawnSpark(int x, int y, int speed, int lifetime);
void moveSparks();
void drawSparks();
