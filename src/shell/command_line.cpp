// The game's command-line parser: every option of brellimar2 in one place.
#include "shell/command_line.h"

#include "platform/kit.h"

const char* const commandLineUsage =
    "usage: brellimar2 [--window | --fullscreen] [--data DIR] [--record FILE | --replay FILE]\n"
    "  -h, --help       print this help and exit\n"
    "  --version        print the version and exit\n"
    "  --controls       print the keys and pad buttons of every game key, and the controls file\n"
    "  --window         start in a window, without the start-up question\n"
    "  --fullscreen     start in full screen, without the start-up question\n"
    "  --data DIR       use the Data/ folder inside DIR\n"
    "  --record FILE    record the keys of this session as a key script in FILE\n"
    "  --replay FILE    play a recorded key script back in the window (Escape stops it)\n";

CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    bool help = false, version = false, controls = false, window = false, fullScreen = false;
    // Records only the first reason: once the line is Bad, later calls keep its error, so with
    // --window --fullscreen and an unknown word the message names the unknown word, and the loop
    // stops at that first failure.
    auto bad = [&line](const std::string& why) {
        if (line.action != CommandLine::Action::Bad) line.error = why;
        line.action = CommandLine::Action::Bad;
    };
    for (int i = 1; i < argc && line.action != CommandLine::Action::Bad; ++i) {
        std::string option = argv[i];
        std::string value;
        bool joined = false;  // the value came after '='
        const auto eq = option.find('=');
        // Only a word starting with "--" is split at '=': "--data=x" gives option "--data" and
        // value "x", while "-h=1" stays whole and ends as an unknown argument.
        if (option.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = option.substr(eq + 1);
            option.erase(eq);
            joined = true;
        }
        // The value of an option that takes one: after '=' or the next argument.
        auto take = [&](std::string& into) {
            // Without '=' the next argument is taken whatever it is, so "--data --window" sets the
            // data folder to "--window"; "--data" last on the line, or "--data=", leaves no value
            // and makes the line Bad.
            if (!joined && i + 1 < argc) value = argv[++i], joined = true;
            if (!joined || value.empty()) return bad(option + " needs a value");
            into = value;
        };
        bool* flag = option == "--help" || option == "-h" ? &help
                     : option == "--version"              ? &version
                     : option == "--controls"             ? &controls
                     : option == "--window"               ? &window
                     : option == "--fullscreen"           ? &fullScreen
                                                          : nullptr;
        // A flag given a value, as in "--help=1", is Bad rather than ignored.
        if (flag && joined) bad(option + " takes no value");
        else if (flag) *flag = true;
        else if (option == "--data") take(line.dataDir);
        else if (option == "--record") take(line.recordPath);
        else if (option == "--replay") take(line.replayPath);
        else bad("unknown argument '" + std::string(argv[i]) + "' (see brellimar2 --help)");
    }
    if (window && fullScreen) bad("--window and --fullscreen cannot be used together");
    if (!line.recordPath.empty() && !line.replayPath.empty())
        bad("--record and --replay cannot be used together");
    // A Bad line returns with startupAnswer still 0 and any help, version or controls flag unused.
    if (line.action == CommandLine::Action::Bad) return line;
    // When several are given, help wins over version and version over controls.
    if (help) line.action = CommandLine::Action::Help;
    else if (version) line.action = CommandLine::Action::Version;
    else if (controls) line.action = CommandLine::Action::Controls;
    // Both window modes cannot be set here, since that case returned as Bad above.
    line.startupAnswer = window       ? IDNO
                         : fullScreen ? IDYES
                                      : 0;
    return line;
}
