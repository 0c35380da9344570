// Player and combat: the stage frame, the player ship, its shots, enemy bullets and the
// player's lives, the bomb, the boss with its warning and gauge, and the stage HUD.
#pragma once

// --- stage frame and player ship ---

enum ShipType {
    BloodRed = 0,
    ParsleyGreen = 1,
    CoolBlue = 2,
};

// Normal and Left Shift speeds of each ship type, indexed by shipType.
extern const float shipNormalSpeeds[3];
extern const float shipSlowSpeeds[3];

// A bank range [from, to) and the ship cell drawn for it.
struct BankCell {
    int from;
    int to;
    int cellX;
    int cellY;
};
extern const BankCell BankCellTable[7];

extern float playerX;    // left edge of the 32x32 ship, playfield coordinates
extern float playerY;    // top edge of the ship
extern int shipType;     // 0..2, chosen on the ship select
extern float shipSpeed;  // pixels per frame along each held arrow key
extern int shotPower;    // damage of one player shot
extern int bank;         // roll, -20..19
extern int flameTimer;   // frames since the flame changed picture, 0..2
extern int flameFrame;   // flame picture, 0..3
extern int lives;        // spare lives; below 0 ends the game
extern int bombsLeft;    // bombs in stock
extern int playerHit;    // 1 while a hit counts down
extern int hitTimer;     // frames counted in the current hit, 0..301
extern int hitExplosionShown;

// One stage frame: the movements (skipped while paused), then the drawings and tests.
// Called by the main loop while the scene is Stage.
void runStageFrame();
void movePlayer();
void drawGuns();
void drawShip();
void clampPlayer();

// --- player shots ---

struct PlayerShot {
    float x;      // left edge of the 8x8 shot picture
    float y;      // top edge
    float angle;  // degrees, 0 right, 90 up
    int active;
    float speed;  // pixels per frame
};
constexpr int playerShotCount = 1000;
extern PlayerShot playerShots[playerShotCount];

extern int autoCooldown;
extern int autoSpreadLeft;
extern int autoSpreadRight;
extern int manualPrevZ;
extern int manualPressCount;
extern int manualSpread;

void spawnPlayerShot(float x, float y, float angle, float speed);
void fireVolley(float secondAngle, float thirdAngle);
void updateFiring();
void movePlayerShots();
void drawPlayerShots();
void testShotsAgainstEnemies();
struct EnemySlot;
// Two fragments from a destroyed enemy's centre (shot hits and the bomb).
void spawnEnemyFragments(const EnemySlot& e);

// Entries with `active` 0 in an effect table. A step that only adds to the table counts
// them once and then stops calling the spawn function when none is left: on a full table
// the spawn does nothing at all, but it would still search the whole table.
template <typename Entry, int N>
int freeEntries(const Entry (&table)[N]) {
    int free = 0;
    for (const Entry& entry : table) free += entry.active == 0;
    return free;
}

// --- enemy bullets, player hits and lives ---

enum BulletAim {
    AtPlayer = 0,
    Fixed = 1,
    Random = 2,
};

struct EnemyBullet {
    float x;        // left edge of the 8x8 bullet picture
    float y;        // top edge
    float angle;    // degrees, 0 right, 90 up, 180 left, 270 down
    int animFrame;  // 0..23
    int active;
    int bulletSprite;  // 0 animated, 1 and 2 still, others not drawn
    float speed;       // pixels per frame
};
constexpr int enemyBulletCount = 1000;
extern EnemyBullet enemyBullets[enemyBulletCount];
// The aim (BulletAim) each entry was fired with, kept beside the table for the headless
// runner's bullet list. Play never reads it, and the state checksum leaves it out.
extern int enemyBulletAims[enemyBulletCount];

// Whole-degree direction (0..359, 0 right, 90 up) from (fromX, fromY) to (targetX, targetY).
float angleTo(double targetX, double targetY, double fromX, double fromY);
// Whole-degree direction from (fromX, fromY) to the centre of the ship's 32x32 picture, where
// its hit circle lies: what aimed bullets and turrets point at.
float angleToShip(double fromX, double fromY);
void spawnEnemyBullet(int x, int y, int aim, int speed, float angle, int bulletSprite);
// One straight step like moveAlong, to the bit, with the sine and cosine of whole-degree
// directions taken from a table. Moves the shots and the bullets.
void moveAlongTurned(float& x, float& y, float degrees, float speed);
void moveEnemyBullets();
void testBulletsAgainstPlayer();
void updatePlayerHit();
void drawEnemyBullets();

// --- bomb ---

extern int bombActive;
extern float bombX;
extern float bombY;
extern float bombRadius;
extern int bombDuration;
extern int bombFrame;
extern int bombPrevX;

void startBomb(int x, int y, int duration);
void triggerBomb();
void updateBomb();
void drawBomb();

// --- boss, warning and gauge ---

extern float bossX;
extern float bossY;
extern int bossHitPoints;
extern int bossActive;
extern int bossDefeated;
extern int warningCounter;
extern int stageMusicStopped;
extern int bossPhase;        // 0 descending, 1 orbiting, 2 rising
extern int bossCircleAngle;  // degrees, multiple of 5
extern int bossFanTimer;
extern int bossFanToggle;
extern int bossFanCount;
extern int bossOrbitCount;
extern int bossDefeatTimer;
extern int bossEntryFrame;  // frames of the glide into the orbit so far
extern int warningRed;
extern int warningStep;
extern int warningFont;

// The boss's picture, its hit box, its gun and its bursts lie this far below its position.
constexpr int bossDrawnBelow = 80;
// Frames from the start of a descent to the orbit's first step.
constexpr int bossEntryFrames = 100;

// Full hit points by difficulty (Easy, Normal, Hard), as the gauge measures them.
extern const int bossFullHitPoints[3];

void updateBossWarning();
void moveBoss();
void drawBoss();
void testShotsAgainstBoss();
void updateBossDefeat();
void drawBossGauge();

// --- HUD ---

void drawHud();
void drawPauseText();
