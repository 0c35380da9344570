// The game's entry point: the window backend of the kit, then the shell's start-up, the
// main loop and the shutdown. Exit code 0 after a normal end, -1 when the kit cannot start.
#include "platform/data_folder.h"
#include "platform/kit_backend.h"
#include "shell/shell.h"

// Where an installed game keeps Data/, relative to its executable (set by the build).
#ifndef BRELLIMAR_INSTALLED_DATA
#define BRELLIMAR_INSTALLED_DATA "../share/brellimar2"
#endif

int main() {
    // Started from a menu or another folder: work where the data folder is.
    kit::enterDataFolder(BRELLIMAR_INSTALLED_DATA);
    kitInstallSdlBackends();
    kitUseBackend(KitBackend::Window);
    if (gameStartup() != 0) return -1;
    while (gameFrame()) {
    }
    gameShutdown();
    return gameExitCode();
}
