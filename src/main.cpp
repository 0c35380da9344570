// The game's entry point: the command line, the window backend of the kit, then the shell's
// start-up, the main loop and the shutdown, recording or replaying the keys when asked.
// Exit code 0 after a normal end, -1 when the kit cannot start, 2 for a bad command line.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/fs/data_folder.h"
#include "platform/fs/files.h"
#include "platform/fs/guarded_io.h"
#include "platform/kit.h"
#include "platform/kit/kit_backend.h"
#include "platform/sdl/player_controls.h"
#include "shell/checksum.h"
#include "shell/command_line.h"
#include "shell/key_script.h"
#include "shell/recording.h"
#include "shell/shell.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/main_web.h"
#endif

// Where an installed game keeps Data/, relative to its executable (set by the build).
#ifndef BRELLIMAR_INSTALLED_DATA
#define BRELLIMAR_INSTALLED_DATA "../share/brellimar2"
#endif
#ifndef BRELLIMAR_VERSION
#define BRELLIMAR_VERSION "0.0.0"
#endif
// Who made a recording, for its first comment line: the page and the desktop game are
// separate builds of the same version.
#ifdef __EMSCRIPTEN__
#define BRELLIMAR_RECORDED_BY "brellimar2 " BRELLIMAR_VERSION " in a web page"
#else
#define BRELLIMAR_RECORDED_BY "brellimar2 " BRELLIMAR_VERSION
#endif

namespace {

int badCommandLine(const std::string& why) {
    std::fprintf(stderr, "brellimar2: %s\n", why.c_str());
    return 2;
}

// The script keys held in the pass just run, a bit each in scriptKeyCodes() order. A pass
// ended by the closed window counts as Escape held: both end the game before the pass's
// work, so the runner, which has no window to close, ends at the same pass.
unsigned keysOfLastPass(bool gameEnded) {
    const std::vector<int>& codes = scriptKeyCodes();
    unsigned held = 0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const bool escape = codes[i] == KEY_INPUT_ESCAPE;
        if (kitKeyHeldInLastPass(codes[i]) || (escape && gameEnded && currentScene != Quit))
            held |= 1u << i;
    }
    return held;
}

// One run of the game: the replayed script, the recording, and the loop's state.
struct Session {
    bool replaying = false;
    std::vector<KeyScriptLine> script;
    KeyScriptEnd scriptEnd;
    long replayLastPass = 0;
    KeyRecording recording;
    bool recordingOn = false;
};

// One pass of the main loop, with the replayed keys before it and the recorded ones after.
// False once the loop has ended.
bool playPass(Session& s) {
    if (s.replaying && framePass >= s.replayLastPass) return false;
    if (s.replaying) kitSetHeldKeys(keysForPass(s.script, framePass + 1));
    const bool going = gameFrame();
    if (s.recordingOn) s.recording.pass(framePass, keysOfLastPass(!going));
    return going;
}

// After the loop: the recording's end line, the replay's verdict, the shutdown. Returns the
// program's exit code.
int finish(Session& s) {
    const unsigned long long checksum = gameStateChecksum();
    if (s.recordingOn) s.recording.finish(framePass, checksum);
    if (s.replaying && s.scriptEnd.pass) {
        // The game ended the run itself when it chose EXIT or the script held Escape.
        bool scriptEscape = false;
        for (int code : keysForPass(s.script, framePass)) scriptEscape |= code == KEY_INPUT_ESCAPE;
        const bool endedByGame = currentScene == Quit || scriptEscape;
        std::fprintf(stderr, "%s\n",
                     replayVerdict(framePass, checksum, s.scriptEnd.pass, s.scriptEnd.checksum, endedByGame).c_str());
    } else if (s.replaying) {
        std::fprintf(stderr, "%s\n", replayWithoutEnd(framePass, s.replayLastPass, s.scriptEnd.recording).c_str());
    }
    gameShutdown();
    return gameExitCode();
}

}  // namespace

int main(int argc, char** argv) {
    kit::useParentConsole();
    argv = kit::utf8Arguments(argc, argv);
    const CommandLine line = parseCommandLine(argc, argv);
    switch (line.action) {
    case CommandLine::Action::Bad: return badCommandLine(line.error);
    case CommandLine::Action::Help:
        std::fputs(commandLineUsage, stdout);
        std::fputs(kit::controlsHelp().c_str(), stdout);
        return 0;
    case CommandLine::Action::Controls: std::fputs(kit::controlsReport().c_str(), stdout); return 0;
    case CommandLine::Action::Version: std::puts("brellimar2 " BRELLIMAR_VERSION); return 0;
    case CommandLine::Action::Play: break;
    }
    // Static: in a web page the loop goes on after main has returned.
    static Session s;
    s.replaying = !line.replayPath.empty();
    std::string error;
    if (s.replaying && !readKeyScript(line.replayPath, s.script, error, &s.scriptEnd)) return badCommandLine(error);
    s.replayLastPass = s.scriptEnd.pass   ? s.scriptEnd.pass
                       : s.script.empty() ? 0
                                          : s.script.back().frame;

    // A relative name means the folder the game was started from, not the data folder. A
    // name the finished recording could not take is refused before anything starts.
    std::string recordPath;
    if (!line.recordPath.empty()) {
        if (!kit::absoluteName(line.recordPath, recordPath, error))
            return badCommandLine("cannot record to " + line.recordPath + ": " + error);
        const std::string problem = recordingTargetProblem(recordPath);
        if (!problem.empty()) return badCommandLine("cannot record to " + line.recordPath + ": " + problem);
    }
    s.recordingOn = !recordPath.empty() && s.recording.open(recordPath);

    if (!line.dataDir.empty()) {
        if (!kit::enterFolder(line.dataDir)) return badCommandLine("cannot enter data folder " + line.dataDir);
        if (!kit::holdsDataFolder("."))
            std::fprintf(stderr, "brellimar2: no data folder found in %s (it holds no Data folder): no pictures or sound\n",
                         line.dataDir.c_str());
    } else {
        // Started from a menu or another folder: work where the data folder is.
        kit::enterDataFolder(BRELLIMAR_INSTALLED_DATA);
    }
    kit::hangUpEndsLikeTerminate();
    kitInstallSdlBackends();
    kitUseBackend(KitBackend::Window);
    kitSetStartupAnswer(line.startupAnswer);
    kitSetScriptedKeys(s.replaying);
    if (gameStartup() != 0) return -1;
    if (s.recordingOn)
        s.recording.comment(std::string("recorded by " BRELLIMAR_RECORDED_BY ", started ") +
                            (kitLastStartupAnswer() == IDYES ? "in full screen" : "in a window"));

#ifdef __EMSCRIPTEN__
    // The browser calls the page's frames; the passes run from there (main_web.cpp).
    runInPage([] { return playPass(s); }, [] { return finish(s); }, s.replaying);
    return 0;
#else
    while (playPass(s)) {
    }
    return finish(s);
#endif
}
