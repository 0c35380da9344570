// The runner's view of the game state: one JSON line per chosen pass, and a checksum of
// every global and table so two replays can be compared pass by pass.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "combat/combat.h"
#include "effects/effects.h"
#include "enemies/enemies.h"
#include "runner.h"
#include "screens/screens.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

// Builds one JSON object field by field.
class Json {
public:
    // Both integer overloads widen to long long, so every integer field is printed the same way by
    // std::to_string.
    void field(const char* name, long long v) { key(name) += std::to_string(v); }
    void field(const char* name, int v) { field(name, static_cast<long long>(v)); }
    void field(const char* name, long v) { field(name, static_cast<long long>(v)); }
    void field(const char* name, float v) {
        // JSON has no NaN or infinity, so a non-finite float is written as null; otherwise nine
        // significant digits are enough to read the exact float back, which keeps replays
        // comparable.
        if (!std::isfinite(v)) return null(name);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
        key(name) += buf;
    }
    // The value is placed between quotes as it stands, with no escaping, so it must hold no quote
    // or backslash.
    void text(const char* name, const char* v) { key(name) += std::string("\"") + v + "\""; }
    void null(const char* name) { key(name) += "null"; }
    // The value is inserted as already-formed JSON, such as the lists built below.
    void raw(const char* name, const std::string& v) { key(name) += v; }
    // The closing brace goes on a copy, so out is unchanged and a second call returns the same
    // text.
    std::string done() { return out + "}"; }

private:
    std::string out = "{";
    std::string& key(const char* name) {
        // A comma goes in only once something follows the opening brace: for the first field out
        // is "{", size 1, giving {"frame":1 and then ,"currentScene":... for the next.
        if (out.size() > 1) out += ',';
        out += '"';
        out += name;
        out += "\":";
        return out;
    }
};

// Works on any fixed-size table whose entries have an active member, counting those with it
// nonzero; N comes from the array type.
template <class T, std::size_t N>
int countActive(const T (&table)[N]) {
    int n = 0;
    for (const T& entry : table) n += entry.active != 0;
    return n;
}

// One [type, pairRole, x, y] per active enemy slot, in table order.
std::string enemyList() {
    std::string out = "[";
    for (const EnemySlot& e : enemyTable) {
        if (e.active == 0) continue;
        char entry[96];
        // The leading comma is left off for the first entry, while out is still just "[".
        std::snprintf(entry, sizeof entry, "%s[%d,%d,%.9g,%.9g]", out.size() > 1 ? "," : "",
                      static_cast<int>(e.type), static_cast<int>(e.pairRole),
                      static_cast<double>(e.x), static_cast<double>(e.y));
        out += entry;
    }
    return out + "]";
}

// One [x, y, angle, aim, sprite] per active enemy bullet, in table order.
std::string bulletList() {
    std::string out = "[";
    // Only the first enemyBulletCount slots are walked, and the index i also picks the matching
    // aim from the parallel enemyBulletAims array.
    for (int i = 0; i < enemyBulletCount; ++i) {
        const EnemyBullet& b = enemyBullets[i];
        if (b.active == 0) continue;
        char entry[96];
        std::snprintf(entry, sizeof entry, "%s[%.9g,%.9g,%.9g,%d,%d]", out.size() > 1 ? "," : "",
                      static_cast<double>(b.x), static_cast<double>(b.y), static_cast<double>(b.angle),
                      enemyBulletAims[i], b.bulletSprite);
        out += entry;
    }
    return out + "]";
}

// File names as a JSON list of strings; the names hold no quote or backslash.
std::string nameList(const std::vector<std::string>& names) {
    std::string out = "[";
    // Each name is quoted as it stands, with a comma before all but the first; an empty vector
    // gives [].
    for (const std::string& n : names) out += (out.size() > 1 ? ",\"" : "\"") + n + "\"";
    return out + "]";
}

}  // namespace

// The lists of enemies, bullets and sounds are added only on request, at the end of the object; a
// null sounds pointer leaves the field out, while an empty list still writes [].
std::string stateLine(long frame, bool withEnemies, bool withBullets, const std::vector<std::string>* sounds) {
    Json j;
    j.field("frame", frame);
    j.field("currentScene", currentScene);
    j.field("paused", paused);
    j.field("outcome", outcome);
    j.field("playerX", playerX);
    j.field("playerY", playerY);
    j.field("shipType", shipType);
    j.field("shipSpeed", shipSpeed);
    j.field("shotPower", shotPower);
    j.field("lives", lives);
    j.field("bombsLeft", bombsLeft);
    j.field("playerHit", playerHit);
    j.field("hitTimer", hitTimer);
    j.field("scrollY", scrollY);
    j.field("cameraX", cameraX);
    j.field("difficulty", difficulty);
    j.field("shotType", shotType);
    j.field("particle", particle);
    j.field("pauseType", pauseType);
    j.field("shiftKey", shiftKey);
    j.field("invincible", invincible);
    j.field("bossActive", bossActive);
    j.field("bossDefeated", bossDefeated);
    j.field("bossHitPoints", bossHitPoints);
    j.field("bossX", bossX);
    j.field("bossY", bossY);
    j.field("bossPhase", bossPhase);
    j.field("warningCounter", warningCounter);
    j.field("bombActive", bombActive);
    j.field("bombRadius", bombRadius);
    j.field("titleSelection", titleSelection);
    j.field("optionCursor", optionCursor);
    j.field("carouselAngle", carouselAngle);
    j.field("curtainPhase", curtainPhase);
    j.field("enemies", countActive(enemyTable));
    j.field("enemyBullets", countActive(enemyBullets));
    j.field("playerShots", countActive(playerShots));
    j.field("explosions", countActive(explosionTable));
    j.field("fragments", countActive(fragmentTable));
    j.field("sparks", countActive(sparkTable));
    // The checksum covers the whole game state and is written as text, so its place in the line
    // stays fixed.
    j.text("checksum", checksumText(gameStateChecksum()).c_str());
    // Fields added later come after the checksum, so the earlier ones keep their places.
    j.field("musicTestTrack", musicTestTrack);
    j.field("soundTestNumber", soundTestNumber);
    j.field("trackInfoTimer", trackInfoTimer);
    j.field("turningForward", turningForward);
    j.field("turningBackward", turningBackward);
    j.field("confirmCount", confirmCount);
    j.field("launchCounter", launchCounter);
    j.field("defeatGrey", defeatGrey);
    j.field("defeatLeaving", defeatLeaving);
    j.field("clearColourLimit", clearColourLimit);
    j.field("clearLeaving", clearLeaving);
    // These optional fields always come last, after every fixed field.
    if (withEnemies) j.raw("enemyList", enemyList());
    if (withBullets) j.raw("bulletList", bulletList());
    if (sounds) j.raw("sounds", nameList(*sounds));
    return j.done();
}
