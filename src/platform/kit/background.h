// Work that the window kit does on a second thread (decoding pictures and sounds, opening
// the sound device and the pads, asking fontconfig) so the first frame comes sooner. A
// build without threads runs the same work on the calling thread the first time its
// result is needed, so every piece of it must also be right when run that way.
#pragma once

#include <functional>
#include <thread>

namespace kit {

// Whether this build can start threads. The one place that knows.
bool backgroundThreads();

// One piece of background work: started on a second thread where there are threads;
// otherwise kept and run by finish().
class BackgroundWork {
public:
    BackgroundWork() = default;
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;
    ~BackgroundWork() { finish(); }

    // Starts `work` (after finishing any earlier work).
    void start(std::function<void()> work);
    // Waits for the work to end, or runs it here if it never started. Idempotent.
    void finish();
    bool started() const { return thread.joinable() || static_cast<bool>(pending); }
    bool onThread() const { return thread.joinable(); }

private:
    std::thread thread;
    std::function<void()> pending;
};

}  // namespace kit
