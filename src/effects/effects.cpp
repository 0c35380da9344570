// Effects: explosions where something is destroyed or hit, fragments of debris flying
// out of destroyed enemies, and hit sparks. They never collide or change play.
#include <cmath>

#include "effects/effects.h"
#include "platform/kit.h"
#include "shell/shell.h"
#include "stage/stage.h"

// --- explosions ---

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

// --- fragments ---

Fragment fragmentTable[fragmentCount];

// Starts a fragment in the first free entry, or drops it. A reused entry keeps its
// distance and piece pictures: the animation carries on where the old fragment stopped.
// Called by the shot hits and the bomb, two per destroyed enemy.
void spawnFragment(float x, float y, int angle, int maxDistance, float speed) {
    for (auto& f : fragmentTable) {
        if (f.active) continue;
        f.originX = static_cast<int>(x);
        f.originY = static_cast<int>(y);
        f.x = x;
        f.y = y;
        f.angle = angle;
        f.speed = speed;
        f.maxDistance = static_cast<float>(maxDistance);
        f.active = 1;
        return;
    }
}

// Moves every fragment one step, turns its pieces, and ends it once its distance from
// the truncated origin exceeds its limit. Stage frame, unpaused frames only.
void moveFragments() {
    for (auto& f : fragmentTable) {
        if (f.active != 1) continue;
        moveAlong(f.x, f.y, f.angle, f.speed);
        f.pieceFrame0 = (f.pieceFrame0 + 1) % 16;
        f.pieceFrame1 = (f.pieceFrame1 + 1) % 7;
        f.pieceFrame2 = (f.pieceFrame2 + 1) % 4;
        const float dy = f.originY - f.y;
        const float dx = f.originX - f.x;
        const float squares = dy * dy + dx * dx;
        f.distance = static_cast<float>(std::sqrt(static_cast<double>(squares)));
        if (f.maxDistance < f.distance) f.active = 0;
    }
}

// Draws each fragment as three pieces: at its position, 8 right and down, 8 above.
// Stage frame, every frame.
void drawFragments() {
    for (const auto& f : fragmentTable) {
        if (f.active != 1) continue;
        DrawRectGraph(static_cast<int>(f.x - cameraX), static_cast<int>(f.y), 16 * f.pieceFrame0,
                      0, 16, 16, fragmentSheet, KIT_TRUE, KIT_FALSE);
        DrawRectGraph(static_cast<int>(f.x + 8 - cameraX), static_cast<int>(f.y + 8),
                      16 * f.pieceFrame1, 16, 16, 16, fragmentSheet, KIT_TRUE, KIT_FALSE);
        DrawRectGraph(static_cast<int>(f.x - cameraX), static_cast<int>(f.y - 8),
                      16 * f.pieceFrame2, 32, 16, 16, fragmentSheet, KIT_TRUE, KIT_FALSE);
    }
}

// --- hit sparks ---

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
