// Runs a shell command line for a test and reads back the lines it wrote on standard error.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

struct CommandRun {
    int status = -1;                     // as std::system gives it
    std::vector<std::string> errorLines;  // standard error, a line each
};

// Standard error of the command's last stage goes to `errorFile`, which is read back.
inline CommandRun runCommand(const std::string& command, const std::string& errorFile) {
    CommandRun run;
    run.status = std::system((command + " 2>'" + errorFile + "'").c_str());
    std::ifstream in(errorFile);
    for (std::string line; std::getline(in, line);) run.errorLines.push_back(line);
    return run;
}

// A shell line limiting the memory of what it runs next, so a program that regresses into
// reading without end fails instead of taking the machine; empty under the address
// sanitizer, which reserves terabytes of address space for its shadow.
#ifdef __SANITIZE_ADDRESS__
constexpr const char* memoryLimit = "";
#else
constexpr const char* memoryLimit = "ulimit -v 2000000\n";
#endif

inline bool exitedWith(const CommandRun& run, int code) {
    return WIFEXITED(run.status) && WEXITSTATUS(run.status) == code;
}
