// Hit sparks: single red pixels flying off in a random direction from a shot's hit.
#include <cmath>

#include "effects/effects.h"
#include "platform/kit.h"
#include "shell/shell.h"
#include "stage/stage.h"

Spark sparkTable[sparkCount];

// Starts a spark in the first free entry. A full table drops it before the direction is
// drawn, so no random number is used then. Called by the shot hit test.
void spawnSpark(int x, int y, int speed, int lifetime) {
    for (auto& s : sparkTable) {
        if (s.active) continue;
        s.x = static_cast<float>(x);
        s.y = static_cast<float>(y);
        s.speed = static_cast<float>(speed);
        s.lifetime = lifetime;
        s.age = 0;
        s.active = 1;
        s.angle = gameRand() % 360;
        return;
    }
}

// Moves every spark one step; the move that takes its age past its lifetime ends it.
// Stage frame, unpaused frames only.
void moveSparks() {
    for (auto& s : sparkTable) {
        if (s.active != 1) continue;
        s.age += 1;
        moveAlong(s.x, s.y, s.angle, s.speed);
        if (s.lifetime < s.age) s.active = 0;
    }
}

// Draws every spark as one red pixel. Stage frame, every frame.
void drawSparks() {
    for (const auto& s : sparkTable) {
        if (s.active != 1) continue;
        DrawPixel(static_cast<int>(s.x - cameraX), static_cast<int>(s.y), GetColor(255, 0, 0));
    }
}
