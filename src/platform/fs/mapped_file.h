// A large data file (the font) seen as bytes in memory without reading it whole first: the
// pages come in as the decoder touches them. The gate's checks of type and size run on
// the opened file before it is mapped.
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
    ~DataMapping();

    const unsigned char* bytes() const { return begin; }
    std::size_t size() const { return length; }

private:
    friend std::shared_ptr<const DataMapping> mapDataFile(const char* path, DataKind kind);
    const unsigned char* begin = nullptr;
    std::size_t length = 0;
    void* mapped = nullptr;           // the mapping, where the system maps files
    std::vector<unsigned char> copy;  // the file read whole, elsewhere
};

// The file mapped read-only, or nullptr when it is missing or fails the gate (said once on
// standard error, as readDataFile does).
std::shared_ptr<const DataMapping> mapDataFile(const char* path, DataKind kind);

}  // namespace kit
