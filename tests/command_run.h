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

inline bool exitedWith(const CommandRun& run, int code) {
    return WIFEXITED(run.status) && WEXITSTATUS(run.status) == code;
}
