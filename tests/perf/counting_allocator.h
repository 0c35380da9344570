// A counting allocator for the allocation tests: the test executable replaces malloc and its
// relatives (operator new and SDL both allocate through them), and counts the blocks the
// main thread asks for while counting is on. The first counted allocation keeps its call
// stack, so a failing test can say where it came from.
#pragma once

#include <string>

namespace alloc_count {

// Whether the replacement is in place (not under the address sanitizer, which has its own).
bool available();
// Starts counting the calling thread's allocations from zero.
void start();
// Stops counting; returns the allocations counted since start().
long stop();
// The call stack of the first allocation counted since start(), one frame a line.
std::string firstStack();

}  // namespace alloc_count
