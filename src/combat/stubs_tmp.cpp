// Temporary: everything below is being written.
#include "combat/combat.h"
#include "effects/effects.h"

// Defines the combat state with its starting values: the ship's speed tables, bank table,
// position, type and shot power, and the firing, bomb and boss variables. Every combat step has an
// empty body, so a stage frame that calls them changes none of this state.
const float shipNormalSpeeds[3] = {2.0f, 4.0f, 2.0f};
const float shipSlowSpeeds[3] = {1.0f, 2.0f, 1.0f};
// Each row is a half-open bank range, from up to but not including to, with the source x and y of
// the ship's cell; the rows cover -20 to 19 without gaps, so bank 12 falls in the {10, 15} row and
// takes cell x 96.
const BankCell BankCellTable[7] = {{-20, -15, 0, 0},  {-15, -10, 32, 0}, {-10, -5, 64, 0},
                                   {-5, 5, 64, 0},    {5, 10, 64, 0},    {10, 15, 96, 0},
                                   {15, 20, 128, 0}};
float playerX = 120.0f, playerY = 256.0f;
int shipType = 0;
float shipSpeed = 2.0f;
int shotPower = 2;
int bank = 0, flameTimer = 0, flameFrame = 0, bombsLeft = 7;
void runStageFrame() {}
void movePlayer() {}
void drawGuns() {}
void drawShip() {}
void clampPlayer() {}
PlayerShot playerShots[playerShotCount];
int autoCooldown, autoSpreadLeft, autoSpreadRight, manualPrevZ, manualPressCount, manualSpread;
void spawnPlayerShot(float, float, float, float) {}
void fireVolley(float, float) {}
void updateFiring() {}
void movePlayerShots() {}
void drawPlayerShots() {}
void testShotsAgainstEnemies() {}
void moveEnemyBullets() {}
void testBulletsAgainstPlayer() {}
void updatePlayerHit() {}
void drawEnemyBullets() {}
int bombActive, bombDuration, bombFrame, bombPrevX;
float bombX, bombY, bombRadius;
void startBomb(int, int, int) {}
void triggerBomb() {}
void updateBomb() {}
void drawBomb() {}
float bossX = 210.0f, bossY = 0.0f;
int bossHitPoints = 2000, bossActive, bossDefeated, warningCounter, stageMusicStopped, bossPhase,
    bossCircleAngle = 90, bossFanTimer, bossFanToggle, bossFanCount, bossOrbitCount,
    bossDefeatTimer, warningRed = 255, warningStep = -10, warningFont = -1;
const int bossFullHitPoints[3] = {2500, 5000, 10000};
void updateBossWarning() {}
void moveBoss() {}
void drawBoss() {}
void testShotsAgainstBoss() {}
void updateBossDefeat() {}
void drawBossGauge() {}
void drawHud() {}
void drawPauseText() {}
