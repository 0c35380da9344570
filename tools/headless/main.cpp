// brellimar2-headless: runs the game's own start-up and main loop on the offscreen kit,
// with keys from a script, and reports state lines, screenshots and the frame rate.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/fs/data_folder.h"
#include "platform/fs/files.h"
#include "platform/fs/guarded_io.h"
#include "platform/kit.h"
#include "platform/kit/kit_backend.h"
#include "runner.h"
#include "shell/recording.h"
#include "shell/shell.h"

namespace {

const char* const usage =
    "usage: brellimar2-headless [--input FILE] [--frames N] [--state F1,F2,...] "
    "[--state-every N] [--screenshot F:PATH]... [--timedemo] [--no-draw] [--data DIR] "
    "[--enemies] [--bullets] [--sounds] [--verify]";

struct RunnerOptions {
    std::string input;
    long frames = 1000;
    bool framesGiven = false;
    std::set<long> statePasses;
    long stateEvery = 0;
    std::multimap<long, std::string> screenshots;
    bool timedemo = false;
    bool noDraw = false;
    std::string dataDir;
    bool enemies = false;  // state lines carry the list of active enemies
    bool bullets = false;  // ... the list of active enemy bullets
    bool sounds = false;   // ... the effects and tunes started in the pass
    bool verify = false;   // compare the checksum at the script's end line
};

// The most passes a recording's end line may ask --verify to play: one hour at 60 a second.
constexpr long maxVerifyPasses = 60L * 60 * 60;

struct BadArgument {
    std::string message;
};

// A whole positive number, or a BadArgument naming the option.
long positive(const std::string& text, const std::string& option) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < 1)
        throw BadArgument{option + " needs a whole number from 1, got '" + text + "'"};
    return v;
}

RunnerOptions parseArguments(int argc, char** argv) {
    RunnerOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasValue = false;
        const auto eq = arg.find('=');
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.erase(eq);
            hasValue = true;
        }
        auto take = [&]() -> std::string {
            if (hasValue) return value;
            if (i + 1 >= argc) throw BadArgument{arg + " needs a value"};
            return argv[++i];
        };
        if (arg == "--input") {
            o.input = take();
        } else if (arg == "--frames") {
            o.frames = positive(take(), arg);
            o.framesGiven = true;
        } else if (arg == "--state") {
            const std::string list = take();
            std::size_t start = 0;
            while (start <= list.size()) {
                const std::size_t comma = std::min(list.find(',', start), list.size());
                o.statePasses.insert(positive(list.substr(start, comma - start), arg));
                start = comma + 1;
            }
        } else if (arg == "--state-every") {
            o.stateEvery = positive(take(), arg);
        } else if (arg == "--screenshot") {
            const std::string frameAndPath = take();
            const auto colon = frameAndPath.find(':');
            if (colon == std::string::npos || colon + 1 == frameAndPath.size())
                throw BadArgument{"--screenshot needs FRAME:PATH, got '" + frameAndPath + "'"};
            o.screenshots.emplace(positive(frameAndPath.substr(0, colon), arg), frameAndPath.substr(colon + 1));
        } else if (arg == "--timedemo" && !hasValue) {
            o.timedemo = true;
        } else if (arg == "--no-draw" && !hasValue) {
            o.noDraw = true;
        } else if (arg == "--verify" && !hasValue) {
            o.verify = true;
        } else if (arg == "--data") {
            o.dataDir = take();
        } else if (arg == "--enemies" && !hasValue) {
            o.enemies = true;
        } else if (arg == "--bullets" && !hasValue) {
            o.bullets = true;
        } else if (arg == "--sounds" && !hasValue) {
            o.sounds = true;
        } else {
            throw BadArgument{"unknown argument '" + std::string(argv[i]) + "'"};
        }
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    argv = kit::utf8Arguments(argc, argv);
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::puts(usage);
        return 0;
    }
    // SIGINT and SIGTERM end the run at once (nothing here reads the quit event SDL would
    // make of them).
    kit::endOnStopSignals();
    RunnerOptions options;
    std::vector<KeyScriptLine> script;
    KeyScriptEnd recordedEnd;
    bool cutShort = false;  // the input is a recording without its end line
    try {
        options = parseArguments(argc, argv);
        // The game finds its files from the working folder, so the runner moves into the data
        // folder; every path given on the command line means the folder it was started from.
        std::string error;
        auto absolute = [&error](std::string& path) {
            if (!kit::absoluteName(path, path, error)) throw BadArgument{"cannot use " + path + ": " + error};
        };
        if (!options.input.empty()) absolute(options.input);
        for (auto& shot : options.screenshots) absolute(shot.second);
        if (!options.input.empty() && !readKeyScript(options.input, script, error, &recordedEnd))
            throw BadArgument{error};
        // A recording cut short (the game killed or crashed) has no end line: verifying plays
        // it to its last line, and says there was nothing to verify.
        cutShort = recordedEnd.recording && recordedEnd.pass == 0;
        if (cutShort && !options.verify && !script.empty())
            std::fprintf(stderr, "brellimar2-headless: %s is a recording without its end line (cut short): its last line is at pass %ld\n",
                         options.input.c_str(), script.back().frame);
        const long lastLine = script.empty() ? 1 : script.back().frame;
        if (options.verify && cutShort && lastLine > maxVerifyPasses)
            throw BadArgument{"the last line's pass " + std::to_string(lastLine) + " lies beyond the " +
                              std::to_string(maxVerifyPasses) + " passes --verify plays (one hour of play)"};
        if (options.verify && cutShort && !options.framesGiven) options.frames = lastLine;
        // Verifying plays to the recorded end pass, which --frames may not cut short.
        if (options.verify && recordedEnd.pass == 0 && !cutShort)
            throw BadArgument{"--verify needs an --input that ends with '# end FRAME checksum HEX'"};
        // The file decides how long a verification runs: not past the ceiling.
        if (options.verify && recordedEnd.pass > maxVerifyPasses)
            throw BadArgument{"the end line's pass " + std::to_string(recordedEnd.pass) + " lies beyond the " +
                              std::to_string(maxVerifyPasses) + " passes --verify plays (one hour of play)"};
        if (options.verify && !cutShort && !options.framesGiven) options.frames = recordedEnd.pass;
        if (options.verify && options.frames < recordedEnd.pass)
            throw BadArgument{"--frames " + std::to_string(options.frames) +
                              " stops before the recorded end at pass " + std::to_string(recordedEnd.pass)};
        if (!options.dataDir.empty() && !kit::enterFolder(options.dataDir))
            throw BadArgument{"cannot enter data folder " + options.dataDir};
        if (!options.dataDir.empty() && !kit::holdsDataFolder("."))
            std::fprintf(stderr, "brellimar2-headless: no data folder found in %s (it holds no Data folder): no pictures or sound\n",
                         options.dataDir.c_str());
    } catch (const BadArgument& bad) {
        std::fprintf(stderr, "brellimar2-headless: %s\n", bad.message.c_str());
        return 2;
    }

    kit::holdClosedStandardOutput();

    kitInstallSdlBackends();
    kitUseBackend(KitBackend::Offscreen);
    kitSetStartupAnswer(IDNO);
    kitSetNoDraw(options.noDraw);
    kitSetHeldKeys({});
    kitKeepSoundCalls(options.sounds);
    if (gameStartup() != 0) return -1;
    const auto started = std::chrono::steady_clock::now();

    bool screenshotFailed = false;
    bool reachedEnd = false;  // --verify: the recorded end pass ran, leaving endChecksum
    unsigned long long endChecksum = 0;
    int statesError = 0;  // errno of the first state line that could not be written
    bool gameEnded = false;
    long pass = 0;
    while (pass < options.frames && !gameEnded && statesError == 0) {
        ++pass;
        kitSetHeldKeys(keysForPass(script, pass));
        kitTakeSoundCalls();  // the start-up's calls, then those of the pass before, are not this pass's
        gameEnded = !gameFrame();
        if (options.statePasses.count(pass) || (options.stateEvery && pass % options.stateEvery == 0)) {
            const std::vector<std::string> sounds = kitTakeSoundCalls();
            const std::string line = stateLine(pass, options.enemies, options.bullets, options.sounds ? &sounds : nullptr);
            if (std::printf("%s\n", line.c_str()) < 0) statesError = errno ? errno : EIO;
        }
        if (options.verify && pass == recordedEnd.pass) {
            reachedEnd = true;
            endChecksum = gameStateChecksum();
        }
        auto shots = options.screenshots.equal_range(pass);
        for (auto it = shots.first; it != shots.second; ++it) {
            if (!kitSaveLastFrame(it->second)) {
                std::fprintf(stderr, "brellimar2-headless: no picture saved to %s at pass %ld\n",
                             it->second.c_str(), pass);
                screenshotFailed = true;
            }
        }
    }
    // State lines are written through a buffer: a full disk or a closed output shows here.
    if (statesError == 0 && (std::fflush(stdout) != 0 || std::ferror(stdout))) statesError = errno ? errno : EIO;
    if (statesError != 0)
        std::fprintf(stderr, "brellimar2-headless: cannot write the state lines to standard output: %s\n",
                     std::strerror(statesError));
    int code = 0;
    if (gameEnded) code = gameExitCode();
    gameShutdown();
    if (options.timedemo) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::fprintf(stderr, "frames %ld seconds %.3f fps %.1f\n", pass, seconds,
                     seconds > 0 ? pass / seconds : 0.0);
    }
    if ((screenshotFailed || statesError != 0) && code == 0) code = 2;
    if (options.verify && cutShort) {
        std::fprintf(stderr, "brellimar2-headless: %s is a recording without its end line (cut short): played to pass %ld, nothing to verify\n",
                     options.input.c_str(), pass);
        if (code == 0) code = 1;
    } else if (options.verify && statesError == 0 && !(reachedEnd && endChecksum == recordedEnd.checksum)) {
        const std::string verdict = replayVerdict(reachedEnd ? recordedEnd.pass : pass, endChecksum,
                                                  recordedEnd.pass, recordedEnd.checksum, true);
        std::fprintf(stderr, "brellimar2-headless: %s\n", verdict.c_str());
        if (code == 0) code = 1;
    }
    return code;
}
