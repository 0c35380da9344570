// Mapping a data file (see mapped_file.h). The one place that knows how a system maps a
// file: mmap where there is one; elsewhere the file is read whole through the gate.
#include "platform/fs/mapped_file.h"

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#include <unistd.h>
#define BRELLIMAR_MMAP 1
#endif

namespace kit {

DataMapping::~DataMapping() {
#ifdef BRELLIMAR_MMAP
    if (mapped) munmap(mapped, length);
#endif
}

std::shared_ptr<const DataMapping> mapDataFile(const char* path, DataKind kind) {
    auto mapping = std::shared_ptr<DataMapping>(new DataMapping());
#ifdef BRELLIMAR_MMAP
    std::size_t size = 0;
    const int fd = openDataFile(path, kind, size);
    if (fd < 0) return nullptr;
    void* at = size > 0 ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
    close(fd);
    if (at != MAP_FAILED) {
        mapping->mapped = at;
        mapping->begin = static_cast<const unsigned char*>(at);
        mapping->length = size;
        return mapping;
    }
#endif
    if (!readDataFile(path, kind, mapping->copy)) return nullptr;
    mapping->begin = mapping->copy.data();
    mapping->length = mapping->copy.size();
    return mapping;
}

}  // namespace kit
