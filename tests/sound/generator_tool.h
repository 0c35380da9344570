// Runs the sound generator built alongside the tests.
#pragma once

#include <cstdio>
#include <string>

// Path of the generator executable in this build.
inline std::string soundGenerator() {
    return std::string(BRELLIMAR_BINARY_DIR) + "/tools/gen/sound/brellimar-gen-sound";
}

struct ToolRun {
    int status = -1;
    std::string output;  // standard output and standard error together
};

// Runs the generator with the given arguments (already quoted) and collects its output.
inline ToolRun runSoundGenerator(const std::string& arguments) {
    ToolRun run;
    const std::string command = "\"" + soundGenerator() + "\" " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, got);
    run.status = pclose(pipe);
    return run;
}
