// Start-up helpers of the window backend: saying why no window can open before SDL tries
// (and fills standard error with the complaints of every driver it tries), and making the
// start-up question's own process end with the game.
#pragma once

#include <string>

namespace kit {

// Why the game cannot have a window, "" when it may: no display named in the environment
// and no DRM device (a card* entry in `drmDevices`) for SDL's console driver, or
// SDL_VIDEODRIVER naming no video driver this SDL has.
std::string windowProblem(const std::string& drmDevices = "/dev/dri");

// The reason a window did not open after SDL tried (SDL's error given), for the one line
// on standard error.
std::string windowFailure(const std::string& sdlError);

// While one exists, every process this one forks (SDL shows the question from a forked
// process, or through zenity) is killed when this process ends, by a signal or otherwise,
// so the question never outlives the game.
class ForkedDieWithUs {
public:
    ForkedDieWithUs();
    ~ForkedDieWithUs();
    ForkedDieWithUs(const ForkedDieWithUs&) = delete;
    ForkedDieWithUs& operator=(const ForkedDieWithUs&) = delete;
};

}  // namespace kit
