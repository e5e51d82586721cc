#include "engine/platform/posix/FramePacer.h"

#include <algorithm>
#include <thread>

namespace engine::posix {

void FramePacer::waitForNextFrame(double interval) {
    using namespace std::chrono;
    // A zero or negative interval would spin; a millisecond is the least we wait.
    auto step = duration_cast<steady_clock::duration>(duration<double>(std::max(interval, 0.001)));
    auto now = steady_clock::now();
    if (nextFrame_ == steady_clock::time_point{})
        nextFrame_ = now;
    nextFrame_ += step;
    if (nextFrame_ + step < now) {
        nextFrame_ = now;
        return;
    }
    std::this_thread::sleep_until(nextFrame_);
}

} // namespace engine::posix
