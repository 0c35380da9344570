// The kit's window backend started for a test on the X display, and its SDL window.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/kit.h"
#include "platform/kit/kit_backend.h"

namespace windowtest {

struct KitWindow {
    SDL_Window* window = nullptr;
    explicit KitWindow(int windowed) {
        kitInstallSdlBackends();
        kitUseBackend(KitBackend::Window);
        kitSetStartupAnswer(IDNO);
        ChangeWindowMode(windowed);
        SetMainWindowText("Brellimar2");
        if (DxLib_Init() != 0) {
            ADD_FAILURE() << "the window backend did not start";
            return;
        }
        for (Uint32 id = 1; id < 64 && !window; ++id) window = SDL_GetWindowFromID(id);
    }
    ~KitWindow() {
        DxLib_End();
        kitSetStartupAnswer(0);
        kitUseBackend(KitBackend::Recording);
    }
};

}  // namespace windowtest
