// A large data file (the font) held as bytes in memory for as long as a decoder reads it
// lazily. It is read whole, not mapped: a mapped font that is rewritten or cut short while
// the game runs (a font package upgraded under it) would change under the decoder or end
// the game with SIGBUS. Reading the 6 MB font whole costs under a millisecond when the file is
// in the page cache (mapping it: a tenth of that) and 6 MB of memory.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/fs/data_file.h"

namespace kit {

class DataMapping {
public:
    DataMapping() = default;
    DataMapping(const DataMapping&) = delete;
    DataMapping& operator=(const DataMapping&) = delete;
    ~DataMapping() = default;

    const unsigned char* bytes() const { return begin; }
    std::size_t size() const { return length; }

private:
    friend std::shared_ptr<const DataMapping> mapDataFile(const char* path, DataKind kind);
    const unsigned char* begin = nullptr;
    std::size_t length = 0;
    std::vector<unsigned char> copy;  // the file read whole
};

// The file's bytes, or nullptr when it is missing or fails the gate (said once on
// standard error, as readDataFile does).
std::shared_ptr<const DataMapping> mapDataFile(const char* path, DataKind kind);

}  // namespace kit
