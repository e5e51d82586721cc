#pragma once
// Real-time frame pacing for platforms that run their own loop: sleeps on the steady clock until
// the next frame is due.

#include <chrono>

namespace engine::posix {

class FramePacer {
public:
    // Returns when a frame interval has passed since the last frame was due. Far behind (a slow
    // frame, a suspended process) it starts afresh instead of racing to catch up.
    void waitForNextFrame(double interval);

private:
    std::chrono::steady_clock::time_point nextFrame_{};
};

} // namespace engine::posix
