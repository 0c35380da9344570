// One round of the stage-file check, shared by the libFuzzer entry (stage_reader_fuzz.cc)
// and the corpus test: the bytes are written to a file, read by both loaders into a grid
// filled with a known pattern, and compared cell by cell with a second, independent reading
// of the same bytes (strtol based). Then a few stage frames run over the loaded grid, so
// odd tile numbers and enemy values also pass through the tile drawer and the spawner.
#pragma once

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "combat/combat.h"
#include "platform/kit.h"
#include "platform/kit/kit_backend.h"
#include "shell/shell.h"
#include "stage/stage.h"

// The fuzzer traces every comparison of instrumented code; the checking loops below walk
// the whole grid and would drown the reader's own comparisons, so they are left out.
#if defined(__clang__)
#define STAGECHECK_UNTRACED __attribute__((no_sanitize("coverage")))
#else
#define STAGECHECK_UNTRACED
#endif

namespace stagecheck {

// The values a "%d," reader takes from text: blanks skipped, an optionally signed decimal
// number (clamped to 32 bits), one comma right behind it. The first place where no number
// stands ends the reading for good, since nothing is consumed there.
inline std::vector<std::int32_t> referenceValues(const std::string& bytes) {
    const std::string text = bytes + '\0';  // strtol stops at an embedded NUL as at the end
    std::vector<std::int32_t> values;
    const char* at = text.c_str();
    while (values.size() < static_cast<std::size_t>(stageCellCount)) {
        char* end = nullptr;
        errno = 0;
        long long v = std::strtoll(at, &end, 10);
        if (end == at) break;
        if (v > INT32_MAX) v = INT32_MAX;
        if (v < INT32_MIN) v = INT32_MIN;
        values.push_back(static_cast<std::int32_t>(v));
        at = end;
        if (*at == ',') ++at;
    }
    return values;
}

// The pattern every cell holds before a load: distinct per cell and field, none of them an
// animated tile number, so a cell written by mistake shows.
STAGECHECK_UNTRACED inline StageCell patternCell(int k) {
    return StageCell{{100000 + k, 200000 + k, 300000 + k}, 400000 + k, 500000 + k, 600000 + k};
}

inline std::string cellText(const StageCell& c) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "frames %d %d %d enemy %d animated %d counter %d", c.frames[0],
                  c.frames[1], c.frames[2], c.enemyType, c.animated, c.animCounter);
    return buf;
}

// What the map loader must leave in cell k, given the pattern and the reference reading.
STAGECHECK_UNTRACED inline StageCell expectedMapCell(int k, const std::vector<std::int32_t>& values) {
    StageCell c = patternCell(k);
    if (k < static_cast<int>(values.size())) c.frames[0] = values[k];
    for (const AnimatedTileRow& row : AnimatedTileTable) {
        if (c.frames[0] != row.tile) continue;
        c.frames[1] = row.frame1;
        c.frames[2] = row.frame2;
        c.animated = 1;
    }
    return c;
}

STAGECHECK_UNTRACED inline bool sameCell(const StageCell& a, const StageCell& b) {
    return a.frames[0] == b.frames[0] && a.frames[1] == b.frames[1] && a.frames[2] == b.frames[2] &&
           a.enemyType == b.enemyType && a.animated == b.animated && a.animCounter == b.animCounter;
}

// Runs stage frames on the grid as loaded, from a scroll row and difficulty taken from the
// bytes, with the fire, bomb and arrow keys held. Any fault shows as a sanitizer report.
inline void playOverGrid(const std::string& bytes) {
    std::uint32_t h = 2166136261u;
    for (unsigned char ch : bytes) h = (h ^ ch) * 16777619u;
    difficulty = static_cast<std::int32_t>(h % 3);
    currentScene = Stage;
    scrollY = 16 * static_cast<std::int32_t>((h >> 2) % 281);
    kitSetHeldKeys({KEY_INPUT_Z, KEY_INPUT_X, (h & 1) ? KEY_INPUT_LEFT : KEY_INPUT_RIGHT});
    for (int frame = 0; frame < 4; ++frame) runStageFrame();
    kitSetHeldKeys({});
    kitClearCallLog();
}

// Once per process: the recording kit and a first game reset (which loads the handles).
inline void prepareKit() {
    static bool ready = false;
    if (ready) return;
    kitUseBackend(KitBackend::Recording);
    DxLib_Init();
    resetGame();
    kitClearCallLog();
    ready = true;
}

// The first cell that differs from `want(k)`, described, or "" when none does.
template <class Want>
STAGECHECK_UNTRACED std::string firstDifference(const char* what, const Want& want) {
    for (int k = 0; k < stageCellCount; ++k) {
        const StageCell w = want(k);
        if (!sameCell(stageGrid[k], w))
            return std::string(what) + " cell " + std::to_string(k) + ": got " + cellText(stageGrid[k]) +
                   ", want " + cellText(w);
    }
    return "";
}

STAGECHECK_UNTRACED inline void fillPattern() {
    for (int k = 0; k < stageCellCount; ++k) stageGrid[k] = patternCell(k);
}

// Checks both loaders on `bytes` (written to `path`) and plays over the result. Returns an
// empty string when everything matched, else the first difference found.
inline std::string checkStageBytes(const std::string& bytes, const std::string& path) {
    prepareKit();
    resetGame();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return "cannot write " + path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    const std::vector<std::int32_t> values = referenceValues(bytes);

    fillPattern();
    if (loadMapFile(path.c_str()) != 0) return "map loader did not return 0";
    std::string problem = firstDifference("map", [&](int k) { return expectedMapCell(k, values); });
    if (!problem.empty()) return problem + " (" + std::to_string(values.size()) + " values read)";
    static StageCell mapped[stageCellCount];
    std::copy(std::begin(stageGrid), std::end(stageGrid), std::begin(mapped));

    fillPattern();
    if (loadEnemyFile(path.c_str()) != 0) return "enemy loader did not return 0";
    problem = firstDifference("enemy", [&](int k) {
        StageCell want = patternCell(k);
        if (k < static_cast<int>(values.size())) want.enemyType = values[k];
        return want;
    });
    if (!problem.empty()) return problem;

    // The same bytes as both files: the tiles of the map reading, the enemies of this one.
    for (int k = 0; k < stageCellCount; ++k) {
        const std::int32_t enemy = stageGrid[k].enemyType;
        stageGrid[k] = mapped[k];
        stageGrid[k].enemyType = enemy;
        stageGrid[k].animCounter = 0;
    }
    playOverGrid(bytes);
    return "";
}

}  // namespace stagecheck
