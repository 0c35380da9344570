// Start-up helpers of the window backend (see startup_checks.h).
#include "platform/sdl/startup_checks.h"

#include <SDL.h>
#include <pthread.h>
#include <signal.h>
#ifndef __EMSCRIPTEN__
#include <sys/prctl.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>

namespace kit {
namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool haveVideoDriver(const std::string& name) {
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
        if (SDL_strcasecmp(SDL_GetVideoDriver(i), name.c_str()) == 0) return true;
    return false;
}

bool haveDrmCard(const std::string& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().filename().string().rfind("card", 0) == 0) return true;
    return false;
}

std::atomic<bool> forkGuarded{false};
pid_t guardingParent = 0;

// Runs in every forked child: while the question shows, the child is to die with us.
void inForkedChild() {
    if (!forkGuarded.load()) return;
#ifndef __EMSCRIPTEN__  // a web page forks nothing
    prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    if (getppid() != guardingParent) _exit(1);  // we were gone before the request took hold
}

}  // namespace

std::string windowProblem(const std::string& drmDevices) {
#ifdef __EMSCRIPTEN__
    return "";  // a web page always has its canvas
#endif
    const std::string chosen = environment("SDL_VIDEODRIVER");
    if (!chosen.empty()) {
        std::string known;
        for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) known += std::string(known.empty() ? "" : ", ") + SDL_GetVideoDriver(i);
        std::size_t start = 0;
        while (start <= chosen.size()) {
            const std::size_t comma = std::min(chosen.find(',', start), chosen.size());
            if (haveVideoDriver(chosen.substr(start, comma - start))) return "";
            start = comma + 1;
        }
        return "no video driver '" + chosen + "' (SDL_VIDEODRIVER; there are: " + known + ")";
    }
    if (!environment("DISPLAY").empty() || !environment("WAYLAND_DISPLAY").empty()) return "";
    struct stat info;
    const std::string runtime = environment("XDG_RUNTIME_DIR");
    if (!runtime.empty() && stat((runtime + "/wayland-0").c_str(), &info) == 0) return "";
    // On a Linux console (no window system) SDL draws through a DRM device.
    if (haveVideoDriver("KMSDRM") && haveDrmCard(drmDevices)) return "";
    return "no display (DISPLAY is not set)";
}

std::string windowFailure(const std::string& sdlError) {
    const std::string chosen = environment("SDL_VIDEODRIVER");
    const std::string display = environment("DISPLAY");
    // SDL's own message only helps with a driver chosen by hand; after trying every driver
    // it names the last one's trouble, which is rarely the display's.
    if (!chosen.empty())
        return "video driver '" + chosen + "' cannot start" + (sdlError.empty() ? "" : " (" + sdlError + ")");
    if (!display.empty()) return "display " + display + " cannot be opened";
    if (haveDrmCard("/dev/dri")) return "no display (DISPLAY is not set), and the console's DRM device cannot show one";
    return "no display could be opened";
}

ForkedDieWithUs::ForkedDieWithUs() {
    static const bool registered = pthread_atfork(nullptr, nullptr, inForkedChild) == 0;
    (void)registered;
    guardingParent = getpid();
    forkGuarded.store(true);
}

ForkedDieWithUs::~ForkedDieWithUs() { forkGuarded.store(false); }

}  // namespace kit
