// libFuzzer entry for the stage-file reader; built by scripts/fuzz with clang
// (-fsanitize=fuzzer,address,undefined) together with the game library's sources. Kept out
// of the GoogleTest glob by its .cc name: the corpus test runs the same check.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "stage_reader_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/brellimar_fuzz_stage_" + std::to_string(getpid()) + ".txt";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string problem = stagecheck::checkStageBytes(bytes, path);
    if (!problem.empty()) {
        std::fprintf(stderr, "stage reader mismatch: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
