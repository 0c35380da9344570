// The command line of the game: what brellimar2 was asked to do before anything opens.
#pragma once

#include <string>

struct CommandLine {
    enum class Action {
        Play,      // start the game (or a replay)
        Help,      // print the usage on standard output, exit 0
        Version,   // print the version, exit 0
        Controls,  // print the keys and pad buttons of every game key, exit 0
        Bad,       // print `error` as one line on standard error, exit 2
    };
    Action action = Action::Play;
    int startupAnswer = 0;   // IDYES (--fullscreen), IDNO (--window), 0: ask the question
    std::string dataDir;     // --data: the folder that holds Data/; empty: look for it
    std::string recordPath;  // --record
    std::string replayPath;  // --replay
    std::string error;       // why the line is Bad
};

// Reads argv[1..argc-1]. Options take their value as the next argument or after '='
// (--data=DIR). Anything it does not know, a missing or empty value, both window modes or
// --record with --replay make the line Bad; --help, --version and --controls count only on a good line.
CommandLine parseCommandLine(int argc, const char* const* argv);

// The usage text, one option a line.
extern const char* const commandLineUsage;
