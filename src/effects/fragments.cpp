// Fragments: debris clusters that fly straight out of a destroyed enemy and vanish once
// far enough from where they started.
#include <cmath>

#include "effects/effects.h"
#include "platform/kit.h"
#include "shell/shell.h"
#include "stage/stage.h"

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
