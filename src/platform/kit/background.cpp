// Background work (see background.h).
#include "platform/kit/background.h"

#include <system_error>
#include <utility>

namespace kit {

bool backgroundThreads() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return false;
#else
    return true;
#endif
}

void BackgroundWork::start(std::function<void()> work) {
    finish();
    if (!backgroundThreads()) {
        pending = std::move(work);
        return;
    }
    try {
        thread = std::thread(work);
    } catch (const std::system_error&) {
        pending = std::move(work);  // no thread to be had: run it when it is needed
    }
}

void BackgroundWork::finish() {
    if (thread.joinable()) thread.join();
    if (pending) {
        std::function<void()> work = std::move(pending);
        pending = nullptr;
        work();
    }
}

}  // namespace kit
