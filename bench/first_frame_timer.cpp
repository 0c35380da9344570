// brellimar2-first-frame: starts a program under the first-frame probe and prints the time
// from just before its start to the end of its first SDL_RenderPresent, in milliseconds.
//   brellimar2-first-frame PROBE.so PROGRAM [ARG...]
// Exit code 0 with the figure on stdout; 1 when the program presented nothing within 60 s.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace {

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: brellimar2-first-frame PROBE.so PROGRAM [ARG...]\n");
        return 2;
    }
    char stampFile[] = "/tmp/brellimar-first-frame-XXXXXX";
    const int fd = mkstemp(stampFile);
    if (fd < 0) return 2;
    close(fd);
    setenv("BRELLIMAR_FIRST_FRAME_FILE", stampFile, 1);
    setenv("LD_PRELOAD", argv[1], 1);

    const double started = monotonicSeconds();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    unsetenv("LD_PRELOAD");
    int status = 0;
    bool done = false;
    while (!done && monotonicSeconds() - started < 60.0) {
        const pid_t r = waitpid(child, &status, WNOHANG);
        if (r == child) done = true;
        else usleep(1000);
    }
    if (!done) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    double presented = 0.0;
    std::ifstream stamp(stampFile);
    const bool stamped = static_cast<bool>(stamp >> presented);
    std::remove(stampFile);
    if (!done || !stamped) {
        std::fprintf(stderr, "brellimar2-first-frame: %s presented no frame\n", argv[2]);
        return 1;
    }
    std::printf("%.1f\n", (presented - started) * 1000.0);
    return 0;
}
