// The song notation as the generator reads it: lengths, ties, repeats, macros, chords,
// drums, and the mistakes it refuses (checked through the generator's note listing).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <unistd.h>

#include "generator_tool.h"

namespace {

// Writes a song to a temporary file and lists its notes with the generator.
ToolRun listNotes(const std::string& song) {
    // mkstemp replaces the trailing XXXXXX in place, so the name must sit in a writable array; the
    // generator then reads the song back by this name.
    char path[] = "/tmp/brellimar-song-XXXXXX";
    const int fd = mkstemp(path);
    // On failure the default ToolRun has status -1 and no output, so the caller's status check
    // fails instead of reading stale results.
    if (fd < 0) return ToolRun();
    // A short write counts as failure. The file is still closed and unlinked below.
    const bool written = write(fd, song.data(), song.size()) == static_cast<ssize_t>(song.size());
    close(fd);
    ToolRun run = written ? runSoundGenerator(std::string("--notes ") + path) : ToolRun();
    // The file is removed after the run, whether the generator succeeded or not.
    unlink(path);
    return run;
}

// A 4/4 bar is 192 ticks, so a quarter is 48. For example, c4. is 72 ticks held 63 (7/8), d16 is
// 12 held 10, and g24 is 8 held 7. After > and < come back, k2 lifts c (60 in o4) to 62. q4 holds
// the 48-tick c4 for 24.
TEST(SongNotation, LengthsDotsTiesTripletsGatesAndTransposition) {
    const ToolRun run = listNotes(
        "@inst p pulse\n"
        "A: o4 c4. d16 r16 e4&8 g24 g24 g24 |\n"
        "A: > c2 < k2 c8 r8 q4 c4 |\n");
    ASSERT_EQ(run.status, 0) << run.output;
    // Notes are held for 7/8 of their length unless q says otherwise.
    EXPECT_EQ(run.output,
              "length 384 bar 192 loop 0\n"
              "p 0 63 60\n"
              "p 72 10 62\n"
              "p 96 63 64\n"
              "p 168 7 67\n"
              "p 176 7 67\n"
              "p 184 7 67\n"
              "p 192 84 72\n"
              "p 288 21 62\n"
              "p 336 24 62\n");
}

// A 3/4 bar is 144 ticks. The repeat plays c8 d8 e4 twice and then c8 d8, which is 96+96+48 = 240
// ticks. The four c16 bring it to 288. Under q8 every note is held its full length.
TEST(SongNotation, RepeatsLeaveTheirLastPassAtTheColonAndMacrosPaste) {
    const ToolRun run = listNotes(
        "@meter 3/4\n"
        "@loop\n"
        "@inst p pulse\n"
        "$run = c8 d8\n"
        "A: q8 [$run : e4 ]3 [c16]4 |\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output,
              "length 288 bar 144 loop 1\n"
              "p 0 24 60\np 24 24 62\np 48 48 64\n"
              "p 96 24 60\np 120 24 62\np 144 48 64\n"
              "p 192 24 60\np 216 24 62\n"
              "p 240 12 60\np 252 12 60\np 264 12 60\np 276 12 60\n");
}

// The first chord's > lifts its last c to 72, and its notes hold 96 under q8. In the kit track, o,
// c and the other letters are drum hits, not octave or note commands.
TEST(SongNotation, ChordsKeepTheirOwnOctaveShiftsAndDrumLettersAreHits) {
    const ToolRun run = listNotes(
        "@inst p pulse\n"
        "@inst kit drums\n"
        "A: o4 q8 {ceg>c}2 {<b>dg}4 c4 |\n"
        "B: @kit k8 s8 h4 o8 t8 u8 c8 |\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("p 0 96 60/64/67/72\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("p 96 48 59/62/67\n"), std::string::npos) << run.output;
    // The octave is untouched by the shifts inside the chords.
    EXPECT_NE(run.output.find("p 144 48 60\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("kit 0 24 k\nkit 24 24 s\nkit 48 48 h\nkit 96 24 o\n"
                              "kit 120 24 t\nkit 144 24 u\nkit 168 24 c\n"),
              std::string::npos)
        << run.output;
}

// Each body gets the pulse instrument prepended. Only part of the message must appear in the
// combined output, and the exit status must be nonzero.
TEST(SongNotation, RefusesSongsThatWouldPlayWrong) {
    const struct {
        const char* body;
        const char* complaint;
    } cases[] = {
        {"A: c4 c4 c4 | c4 |", "bar line 1 is 144 ticks off"},
        {"A: c1 |\nB: c2 c2 | c1 |", "track A ends at tick 192, the song at 384"},
        {"A: c4 c4 c4 c4 | c4", "does not end on a bar line"},
        {"A: [c4 >]12 |", "out of range"},
        {"A: @nope c1 |", "no instrument 'nope'"},
        {"A: c5 c1 |", "note length 5 not allowed"},
        {"A: $missing c1 |", "unknown macro $missing"},
        {"A: [c4 c4 c4 c4 |", "'[' without ']'"},
        {"A: {ceg c1 |", "'1' inside a chord"},
        {"A: v16 c1 |", "volume is 0 to 15"},
    };
    for (const auto& c : cases) {
        const ToolRun run = listNotes(std::string("@inst p pulse\n") + c.body + "\n");
        EXPECT_NE(run.status, 0) << c.body;
        EXPECT_NE(run.output.find(c.complaint), std::string::npos)
            << c.body << " gave: " << run.output;
    }
}

}  // namespace
