// libFuzzer entry for the data gate's reading of a tune (the ID3v2 tag walk, the trailing
// APE and ID3v1 tags, the search for the first MPEG frame); built by scripts/fuzz with clang
// (-fsanitize=fuzzer,address,undefined). Besides running clean under the sanitizers, a tune
// the gate lets through must hold what the decoder is promised: a tag that fits in the file
// and under the tag limit, and an MPEG frame header after it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/fs/data_file.h"

namespace {

bool frameHeaderAt(const std::uint8_t* p) {
    return p[0] == 0xFF && (p[1] & 0xE0) == 0xE0 && (p[1] & 0x18) != 0x08 && (p[1] & 0x06) != 0 &&
           (p[2] & 0xF0) != 0xF0 && (p[2] & 0x0C) != 0x0C;
}

void fail(const char* what) {
    std::fprintf(stderr, "tune gate let through %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!kit::mp3Problem(data, size).empty()) return 0;
    std::size_t audio = 0;
    if (size >= 10 && data[0] == 'I' && data[1] == 'D' && data[2] == '3') {
        const std::uint64_t body = std::uint64_t(data[6]) << 21 | data[7] << 14 | data[8] << 7 | data[9];
        const std::uint64_t total = 10 + body + (data[3] == 4 && (data[5] & 0x10) ? 10 : 0);
        if ((data[6] | data[7] | data[8] | data[9]) & 0x80) fail("a tag size that is not synchsafe");
        if (total > size) fail("a tag larger than the file");
        if (total > (1u << 20)) fail("a tag over 1 MiB");
        audio = static_cast<std::size_t>(total);
    }
    bool frame = false;
    for (std::size_t at = audio; at + 4 <= size && !frame; ++at) frame = frameHeaderAt(data + at);
    if (!frame) fail("no MPEG frame after the tag");
    return 0;
}
