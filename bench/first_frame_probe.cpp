// A preloaded probe for start-up timing (LD_PRELOAD). Neither the game nor the empty program
// knows of it. It answers SDL's message box at once with its Escape button, as a player
// choosing the window would, and on the first SDL_RenderPresent lets the real present run,
// writes the CLOCK_MONOTONIC time to the file named by BRELLIMAR_FIRST_FRAME_FILE and ends
// the process. first_frame_timer.cpp starts programs under it.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

extern "C" {

int SDL_ShowMessageBox(const SDL_MessageBoxData* data, int* buttonid) {
    if (!data || !buttonid) return -1;
    *buttonid = data->numbuttons > 0 ? data->buttons[0].buttonid : -1;
    for (int i = 0; i < data->numbuttons; ++i)
        if (data->buttons[i].flags & SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT)
            *buttonid = data->buttons[i].buttonid;
    return 0;
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static Present real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    if (real) real(renderer);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (const char* path = std::getenv("BRELLIMAR_FIRST_FRAME_FILE")) {
        char line[64];
        const int n = std::snprintf(line, sizeof line, "%lld.%09ld\n",
                                    static_cast<long long>(now.tv_sec), now.tv_nsec);
        const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            if (write(fd, line, static_cast<size_t>(n)) != n) perror("first-frame probe");
            close(fd);
        }
    }
    _exit(0);
}

}  // extern "C"
