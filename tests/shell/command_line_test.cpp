// The game's command line, and the key scripts it records and replays: the end line's
// reading and writing, and the recording's file written beside its name.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "platform/kit.h"
#include "shell/command_line.h"
#include "shell/key_script.h"
#include "shell/recording.h"

namespace {

using Action = CommandLine::Action;

// Puts a program name in front as argv[0], so each case lists only its arguments. args.data()
// stays valid for the call because the vector outlives it.
CommandLine parse(std::vector<const char*> args) {
    args.insert(args.begin(), "brellimar2");
    return parseCommandLine(static_cast<int>(args.size()), args.data());
}

// The rows show that a value may follow as the next argument or after "=", and that the next
// argument is taken as the value even when it looks like an option. An empty value is refused, and
// flags refuse any "=value". answer is startupAnswer: 0 with neither flag, IDNO for --window,
// IDYES for --fullscreen. --window with --fullscreen is refused, and so is --record with --replay.
// Any bad argument outranks a request for help, and the first fault is the one named. --controls
// then --version gives Version; --version then --help gives Help.
TEST(CommandLine, OptionsAndTheirErrors) {
    const struct {
        std::vector<const char*> args;
        Action action;
        int answer;
        const char *data, *record, *replay;
        const char* error;  // a piece of the message of a Bad line
    } cases[] = {
        {{}, Action::Play, 0, "", "", "", ""},
        {{"--help"}, Action::Help, 0, "", "", "", ""},
        {{"-h"}, Action::Help, 0, "", "", "", ""},
        {{"--version"}, Action::Version, 0, "", "", "", ""},
        {{"--controls"}, Action::Controls, 0, "", "", "", ""},
        {{"--controls=yes"}, Action::Bad, 0, "", "", "", "--controls takes no value"},
        {{"--controls", "--version"}, Action::Version, 0, "", "", "", ""},
        {{"--window"}, Action::Play, IDNO, "", "", "", ""},
        {{"--fullscreen"}, Action::Play, IDYES, "", "", "", ""},
        {{"--data", "/d", "--record", "r.keys"}, Action::Play, 0, "/d", "r.keys", "", ""},
        {{"--data=/d", "--replay=p.keys", "--window"}, Action::Play, IDNO, "/d", "", "p.keys", ""},
        // a value that looks like an option is still the value
        {{"--record", "--window"}, Action::Play, 0, "", "--window", "", ""},
        {{"--bogus"}, Action::Bad, 0, "", "", "", "unknown argument '--bogus'"},
        {{"-w"}, Action::Bad, 0, "", "", "", "unknown argument '-w'"},
        {{"play.keys"}, Action::Bad, 0, "", "", "", "unknown argument 'play.keys'"},
        {{"--bogus=1"}, Action::Bad, 0, "", "", "", "unknown argument '--bogus=1'"},
        {{"--data"}, Action::Bad, 0, "", "", "", "--data needs a value"},
        {{"--record="}, Action::Bad, 0, "", "", "", "--record needs a value"},
        {{"--replay", ""}, Action::Bad, 0, "", "", "", "--replay needs a value"},
        {{"--window=yes"}, Action::Bad, 0, "", "", "", "--window takes no value"},
        {{"--window", "--fullscreen"}, Action::Bad, 0, "", "", "", "cannot be used together"},
        {{"--record", "a", "--replay", "b"}, Action::Bad, 0, "", "", "", "--record and --replay"},
        // a bad line is reported even when help is asked for
        {{"--help", "--bogus"}, Action::Bad, 0, "", "", "", "'--bogus'"},
        // the first fault is the one reported
        {{"--bogus", "--data"}, Action::Bad, 0, "", "", "", "'--bogus'"},
        {{"--version", "--help"}, Action::Help, 0, "", "", "", ""},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const char* a : c.args) shown += std::string(a) + " ";
        // The joined arguments label every failure inside this case.
        SCOPED_TRACE(shown);
        const CommandLine line = parse(c.args);
        EXPECT_EQ(line.action, c.action);
        // For a Bad line only the message is checked: it must contain the expected piece and stay
        // on one line. The other fields are not compared.
        if (c.action == Action::Bad) {
            EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
            EXPECT_EQ(line.error.find('\n'), std::string::npos);
            continue;
        }
        EXPECT_EQ(line.startupAnswer, c.answer);
        EXPECT_EQ(line.dataDir, c.data);
        EXPECT_EQ(line.recordPath, c.record);
        EXPECT_EQ(line.replayPath, c.replay);
    }
}

// Checks that the usage text contains each of these eight spellings; --controls is not among them.
TEST(CommandLine, UsageNamesEveryOption) {
    for (const char* option : {"--help", "-h", "--version", "--window", "--fullscreen", "--data",
                               "--record", "--replay"})
        EXPECT_NE(std::string(commandLineUsage).find(option), std::string::npos) << option;
}

std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + "shell_" + std::to_string(kit::processId()) + "_" + name;
}

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes `text` to a script file and reads it back.
bool readScript(const std::string& text, std::vector<KeyScriptLine>& lines, KeyScriptEnd& end,
                std::string& error) {
    // Every call overwrites the same file. The temporary ofstream is flushed and closed at the end
    // of its full expression, before readKeyScript opens the path.
    const std::string path = tempPath("script.keys");
    std::ofstream(path) << text;
    return readKeyScript(path, lines, error, &end);
}

// An end line has the form "# end N checksum H": N must be at least 1 and not below the last key
// line's pass, so 10 after "10 Escape" is accepted. H must be exactly 16 hex digits in either
// case, with nothing after it. Blank lines and comments may follow it, but key lines and a second
// end line may not. Comments that start "# end" without that form stay ordinary comments.
TEST(KeyScriptEnd, EndLinesAndTheirFaults) {
    const struct {
        const char* text;
        long endPass;  // -1: the script is refused
        const char* errorPiece;
    } cases[] = {
        {"10 Z\n20\n# end 30 checksum 0123456789abcdef\n", 30, ""},
        {"10 Escape\n# end 10 checksum 0123456789ABCDEF\n", 10, ""},
        {"# end of the menu part\n10 Z\n# end: the stage\n", 0, ""},  // ordinary comments
        {"10 Z\n", 0, ""},
        {"10 Z\n# end 30 checksum 0123456789abcdef\n\n# a comment\n", 30, ""},
        {"10 Z\n# end 30 checksum 0123456789abcdef\n40 X\n", -1, "a key line after the end line"},
        {"10 Z\n# end 5 checksum 0123456789abcdef\n", -1, "comes before pass 10"},
        {"# end 0 checksum 0123456789abcdef\n", -1, "pass number from 1"},
        {"# end x checksum 0123456789abcdef\n", -1, "pass number from 1"},
        {"# end 30 checksum 0123456789abcde\n", -1, "16 hex digits"},
        {"# end 30 checksum 0123456789abcdeg\n", -1, "16 hex digits"},
        {"# end 30 checksum 0123456789abcdef more\n", -1, "16 hex digits"},
        {"# end 30 checksum 0123456789abcdef\n# end 30 checksum 0123456789abcdef\n", -1,
         "a second end line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<KeyScriptLine> lines;
        KeyScriptEnd end;
        std::string error;
        const bool ok = readScript(c.text, lines, end, error);
        // A row with endPass -1 must be refused; every other row must be read.
        ASSERT_EQ(ok, c.endPass >= 0) << error;
        if (!ok) {
            EXPECT_NE(error.find(c.errorPiece), std::string::npos) << error;
            continue;
        }
        // A script without an end line must come back with end.pass 0, and its checksum is then
        // not checked.
        EXPECT_EQ(end.pass, c.endPass);
        if (c.endPass > 0) {
            EXPECT_EQ(end.checksum, 0x0123456789abcdefULL);
        }
    }
}

// What the recording writes, the reader takes back: the same keys at the same passes, and
// the end line's pass and checksum.
TEST(KeyRecording, WritesAScriptTheReaderTakesBack) {
    const std::string path = tempPath("recorded.keys");
    std::remove(path.c_str());
    const std::vector<int>& codes = scriptKeyCodes();
    // Maps a key code to the bit at its position in scriptKeyCodes, the mask form that pass()
    // takes. A code not in that list gives 0.
    auto bit = [&codes](int code) {
        for (std::size_t i = 0; i < codes.size(); ++i)
            if (codes[i] == code) return 1u << i;
        return 0u;
    };
    {
        // The inner scope destroys the recording before the file is read back.
        KeyRecording recording;
        ASSERT_TRUE(recording.open(path));
        recording.comment("recorded by a test");
        // A line is written only when the held set changes. Pass 5's release is written as a bare
        // "5", and the names on pass 4's line are not in the order the bits were or-ed.
        recording.pass(1, 0);  // nothing held from the start: no line
        recording.pass(2, bit(KEY_INPUT_Z));
        recording.pass(3, bit(KEY_INPUT_Z));  // unchanged: no line
        recording.pass(4, bit(KEY_INPUT_Z) | bit(KEY_INPUT_LEFT) | bit(KEY_INPUT_LSHIFT));
        recording.pass(5, 0);
        recording.pass(9, bit(KEY_INPUT_ESCAPE));
        // Until finish, nothing exists under the recording's own name.
        EXPECT_FALSE(std::ifstream(path).good()) << "the name is taken only at the end";
        ASSERT_TRUE(recording.finish(9, 0xfedcba9876543210ULL));
    }
    EXPECT_EQ(readText(path),
              "# recorded by a test\n2 Z\n4 LShift Z Left\n5\n9 Escape\n"
              "# end 9 checksum fedcba9876543210\n");
    std::vector<KeyScriptLine> lines;
    KeyScriptEnd end;
    std::string error;
    ASSERT_TRUE(readKeyScript(path, lines, error, &end)) << error;
    EXPECT_EQ(end.pass, 9);
    EXPECT_EQ(end.checksum, 0xfedcba9876543210ULL);
    // A key line holds until the next one, so pass 3 still has pass 2's Z and pass 7 has nothing
    // after pass 5's release.
    EXPECT_EQ(keysForPass(lines, 3), std::vector<int>{KEY_INPUT_Z});
    EXPECT_EQ(keysForPass(lines, 4).size(), 3u);
    EXPECT_TRUE(keysForPass(lines, 7).empty());
    std::remove(path.c_str());
}

// A recording that cannot be made says so once and leaves nothing behind; one dropped
// before its end leaves no file either.
TEST(KeyRecording, FailureIsReportedOnceAndLeavesNoFile) {
    // The folder is never created, so open must fail.
    const std::string folder = tempPath("no_such_folder");
    testing::internal::CaptureStderr();
    {
        KeyRecording recording;
        EXPECT_FALSE(recording.open(folder + "/r.keys"));
        recording.comment("lost");
        recording.pass(3, 1);
        // After the failed open, comment and pass must add no output and finish must still report
        // failure.
        EXPECT_FALSE(recording.finish(3, 1));
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("brellimar2: cannot record to " + folder + "/r.keys: ", 0), 0u) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;

    // A recording destroyed without finish must leave no file under its name and nothing in
    // TempDir that starts with it, so any temporary file beside it is gone as well.
    const std::string path = tempPath("dropped.keys");
    {
        KeyRecording recording;
        ASSERT_TRUE(recording.open(path));
        recording.pass(3, 1);
    }
    EXPECT_FALSE(std::ifstream(path).good());
    const std::string prefix = "shell_" + std::to_string(kit::processId()) + "_dropped.keys";
    std::string left;
    for (const auto& entry : std::filesystem::directory_iterator(::testing::TempDir()))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) left += entry.path().string() + " ";
    EXPECT_EQ(left, "");
}

// The arguments are the pass and checksum reached, then the recorded end's pass and checksum, then
// a flag. With the passes short, true reads as the game ending early and false as the replay
// stopping. Checksums print as 16 zero-padded hex digits.
TEST(ReplayVerdict, SaysWhatTheReplayCameTo) {
    EXPECT_EQ(replayVerdict(30, 0xab, 30, 0xab, true), "replay verified at pass 30");
    EXPECT_EQ(replayVerdict(30, 0xab, 30, 0xac, true),
              "replay diverged: checksum 00000000000000ab at pass 30, recorded 00000000000000ac");
    EXPECT_EQ(replayVerdict(12, 0xab, 30, 0xab, true),
              "replay diverged: the game ended at pass 12, before the recorded end at pass 30");
    EXPECT_EQ(replayVerdict(12, 0xab, 30, 0xab, false),
              "replay stopped at pass 12, before the recorded end at pass 30");
}

}  // namespace
