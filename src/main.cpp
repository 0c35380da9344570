// The game's entry point: the window backend of the kit, then the shell's start-up, the
// main loop and the shutdown. Exit code 0 after a normal end, -1 when the kit cannot start.
#include "platform/kit_backend.h"
#include "shell/shell.h"

int main() {
    kitInstallSdlBackends();
    kitUseBackend(KitBackend::Window);
    if (gameStartup() != 0) return -1;
    while (gameFrame()) {
    }
    gameShutdown();
    return gameExitCode();
}
