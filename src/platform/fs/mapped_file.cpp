// Holding a data file's bytes (see mapped_file.h): read whole through the gate.
#include "platform/fs/mapped_file.h"

namespace kit {

std::shared_ptr<const DataMapping> mapDataFile(const char* path, DataKind kind) {
    auto mapping = std::shared_ptr<DataMapping>(new DataMapping());
    if (!readDataFile(path, kind, mapping->copy)) return nullptr;
    mapping->begin = mapping->copy.data();
    mapping->length = mapping->copy.size();
    return mapping;
}

}  // namespace kit
