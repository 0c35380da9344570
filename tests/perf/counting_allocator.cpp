// The counting malloc family: forwards to glibc's own entry points and counts the blocks
// the counting thread asks for.
#include "counting_allocator.h"

#include <execinfo.h>

#include <cstddef>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define ALLOC_COUNT_DISABLED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ALLOC_COUNT_DISABLED 1
#endif
#endif

namespace alloc_count {
namespace {

constexpr int stackDepth = 24;
thread_local bool counting = false;
long counted = 0;
void* firstFrames[stackDepth];
int firstDepth = 0;

}  // namespace

#ifndef ALLOC_COUNT_DISABLED
thread_local bool inside = false;  // backtrace() may allocate on its first use

// Counts one block for the counting thread; keeps the first one's call stack.
static void note() {
    if (!counting || inside) return;
    if (counted++ == 0) {
        inside = true;
        firstDepth = backtrace(firstFrames, stackDepth);
        inside = false;
    }
}

bool available() { return true; }
#else
bool available() { return false; }
#endif

void start() {
    // backtrace() loads its unwinder on first use; do that before counting.
    void* warm[2];
    backtrace(warm, 2);
    counted = 0;
    firstDepth = 0;
    counting = true;
}

long stop() {
    counting = false;
    return counted;
}

std::string firstStack() {
    std::string out;
    if (firstDepth == 0) return out;
    char** names = backtrace_symbols(firstFrames, firstDepth);
    for (int i = 0; i < firstDepth; ++i) {
        out += names ? names[i] : "?";
        out += '\n';
    }
    std::free(names);
    return out;
}

}  // namespace alloc_count

#ifndef ALLOC_COUNT_DISABLED
extern "C" {
void* __libc_malloc(std::size_t size) noexcept;
void* __libc_calloc(std::size_t count, std::size_t size) noexcept;
void* __libc_realloc(void* block, std::size_t size) noexcept;
void* __libc_memalign(std::size_t alignment, std::size_t size) noexcept;
void __libc_free(void* block) noexcept;

void* malloc(std::size_t size) noexcept {
    alloc_count::note();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    alloc_count::note();
    return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size) noexcept {
    alloc_count::note();
    return __libc_realloc(block, size);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    alloc_count::note();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    alloc_count::note();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    alloc_count::note();
    void* block = __libc_memalign(alignment, size);
    if (!block) return 12;  // ENOMEM
    *out = block;
    return 0;
}

void free(void* block) noexcept { __libc_free(block); }
}  // extern "C"
#endif
