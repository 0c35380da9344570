// The boss: the warning at the top of the stage, its entry, its three movement phases
// with the fan attack, its hits, its destruction sequence and its gauge.
#include <cmath>

#include "combat/combat.h"
#include "effects/effects.h"
#include "platform/kit.h"
#include "shell/shell.h"
#include "shell/trig.h"
#include "stage/stage.h"

float bossX = 0.0f;
float bossY = 0.0f;
int bossHitPoints = 0;
int bossActive = 0;
int bossDefeated = 0;
int warningCounter = 0;
int stageMusicStopped = 0;
int bossPhase = 0;
int bossCircleAngle = 90;
int bossFanTimer = 0;
int bossFanToggle = 0;
int bossFanCount = 0;
int bossOrbitCount = 0;
int bossDefeatTimer = 0;
int bossEntryFrame = 0;
int warningRed = 255;
int warningStep = -10;
int warningFont = -1;

const int bossFullHitPoints[3] = {2500, 5000, 10000};

// The font is made once per run, even when making it fails.
static bool warningFontMade = false;

// At the top of the stage: holds the scroll there, pulses "WARNING" over the looping
// alarm for 299 frames, waits one frame, then from the 301st frame swaps the stage music
// for the boss music and lets the boss in. Stage frame step 25, paused or not.
void updateBossWarning() {
    if (scrollY > 0) return;
    if (!warningFontMade) {
        warningFont = CreateFontToHandle(nullptr, 30, 2, DX_FONTTYPE_ANTIALIASING_EDGE, -1, -1,
                                         KIT_FALSE, -1, -1);
        warningFontMade = true;
    }
    warningCounter += 1;
    scrollY = 0;
    if (warningCounter < 300) {
        warningRed += warningStep;
        if (warningRed > 255 || warningRed <= 0) warningStep = -warningStep;
        DrawFormatStringToHandle(260, 220, GetColor(warningRed, 0, 0), warningFont, "WARNING");
        PlaySoundMem(warningSound, DX_PLAYTYPE_LOOP, KIT_FALSE);
    } else if (warningCounter > 300) {
        StopSoundMem(warningSound);
        if (stageMusicStopped == 0) {
            StopMusic();
            stageMusicStopped = 1;
        }
        if (CheckMusic() == 0) PlayMusic(datafile::bossMusic, DX_PLAYTYPE_LOOP);
        bossActive = 1;
    }
}

// A fan of six or five bullets (alternately, six first) centred on 45 degrees below the
// right, 25 degrees apart, from the gun under the boss's left wing.
static void fireBossFan() {
    constexpr double step = 0.4363323152065277;
    bossFanToggle = (bossFanToggle + 1) % 2;
    bossFanCount = bossFanToggle == 1 ? 6 : 5;
    bossFanTimer = 0;
    float offset = static_cast<float>((bossFanCount == 6 ? -2.5 : -2.0) * step);
    const int gunX = static_cast<int>(bossX + 31);
    const int gunY = static_cast<int>(bossY + bossDrawnBelow + 75);
    for (int i = 0; i < bossFanCount; ++i) {
        spawnEnemyBullet(gunX, gunY, Fixed, 2, static_cast<float>(offset / 0.0174532925 - 45), 2);
        offset = static_cast<float>(offset + step);
    }
}

// The point of the orbit about (320, 30) for the boss's orbit angle.
static void orbitPoint(double& x, double& y) {
    const double a = bossCircleAngle * 0.0174532925;
    x = trig::cos(a) * 5 + 320;
    y = trig::sin(a) * 5 + 30;
}

// Glides into its orbit, orbits about (320, 30) firing fans for six revolutions, rises off
// the top and starts again. The glide takes bossEntryFrames frames in even steps, its last
// step being the orbit's first, so the boss never jumps. Stage frame step 7, unpaused frames
// only.
void moveBoss() {
    if (bossActive != 1) return;
    if (bossPhase == 0) {
        bossEntryFrame += 1;
        if (bossEntryFrame < bossEntryFrames) {
            double x, y;
            orbitPoint(x, y);
            const int stepsLeft = bossEntryFrames + 1 - bossEntryFrame;
            bossX = static_cast<float>(bossX + (x - bossX) / stepsLeft);
            bossY = static_cast<float>(bossY + (y - bossY) / stepsLeft);
            return;
        }
        bossEntryFrame = 0;
        bossPhase = 1;
    }
    if (bossPhase == 1) {
        double x, y;
        orbitPoint(x, y);
        bossX = static_cast<float>(x);
        bossY = static_cast<float>(y);
        bossCircleAngle = (bossCircleAngle + 5) % 360;
        bossFanTimer += 1;
        if (bossFanTimer > 10) fireBossFan();
        if (bossCircleAngle > 350) {
            bossOrbitCount += 1;
            if (bossOrbitCount > 5) {
                bossFanTimer = 0;
                bossOrbitCount = 0;
                bossPhase = 2;
            }
        }
    }
    if (bossPhase == 2) {
        bossY -= 1.0f;
        if (bossY <= 0) bossPhase = 0;
    }
}

// Draws the boss bossDrawnBelow pixels below its position. Stage frame, every frame.
void drawBoss() {
    if (bossActive != 1) return;
    DrawGraph(static_cast<int>(bossX - cameraX), static_cast<int>(bossY + bossDrawnBelow), bossImage,
              KIT_TRUE);
}

// Every shot overlapping the boss's 180x128 picture takes its power off the boss and flashes
// it; the shot flies on and hits again in later frames. Stage frame, every frame.
void testShotsAgainstBoss() {
    if (bossActive != 1) return;
    const float top = bossY + bossDrawnBelow;
    const float right = bossX + 180;
    const float bottom = top + 128;
    for (const auto& s : playerShots) {
        if (!s.active) continue;
        if (s.x < right && s.x + 8 > bossX && s.y < bottom && s.y + 8 > top) {
            bossHitPoints -= shotPower;
            DrawGraph(static_cast<int>(bossX - cameraX), static_cast<int>(top), bossFlashImage,
                      KIT_TRUE);
            if (bossHitPoints < 0) bossDefeated = 1;
        }
    }
}

// Frames between the bursts heard while the boss breaks up. An explosion sound lasts 51
// frames and plays at most three copies at once, so every burst still finds a free copy.
constexpr int bossBurstFrames = 20;

// One explosion a frame at a random point of the boss's picture, heard in bursts; after 301
// frames the big blast and the stage ends as won. Stage frame, every frame (also while
// paused).
void updateBossDefeat() {
    if (bossDefeated != 1) return;
    const int r1 = gameRand();
    const int r2 = gameRand();
    spawnExplosion(static_cast<int>(r2 % 180 + bossX),
                   static_cast<int>(r1 % 128 + bossY + bossDrawnBelow), 5);
    bossDefeatTimer += 1;
    if (bossDefeatTimer <= 300 && bossDefeatTimer % bossBurstFrames == 1)
        PlaySoundMem(explosionSound, DX_PLAYTYPE_BACK, KIT_FALSE);
    if (bossDefeatTimer > 300) {
        PlaySoundMem(bombSound, DX_PLAYTYPE_BACK, KIT_FALSE);
        bossDefeated = 0;
        bossDefeatTimer = 0;
        currentScene = OutroCurtain;
        outcome = 9;
    }
}

// The red gauge across the playfield's top with the yellow share of hit points left.
// Stage frame, every frame.
void drawBossGauge() {
    if (bossActive != 1) return;
    DrawBox(200, 80, 440, 96, GetColor(255, 0, 0), KIT_TRUE);
    if (difficulty < 0 || difficulty > 2) return;
    const double share = static_cast<double>(bossHitPoints) / bossFullHitPoints[difficulty];
    DrawBox(200, 80, static_cast<int>(share * 240 + 200), 96, GetColor(255, 255, 0), KIT_TRUE);
}
