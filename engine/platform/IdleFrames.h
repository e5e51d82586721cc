#pragma once
// The real-time loop's sleep. When the director says nothing is due for longer than a frame
// interval (Director::secondsUntilDue), the host waits for an event or for the due time instead
// of running frames that would change nothing. The first frame after covers the intervals slept
// through, up to the due one, in one step, so a timer fires when it would have; a wait with
// nothing due at all (nothing waits on time) covers one interval, as time does not matter then.

#include <limits>

namespace engine {

class IdleFrames {
public:
    static constexpr double kForever = std::numeric_limits<double>::infinity();

    // After a frame that ended at `now` (seconds on the loop's clock), with `due` game seconds
    // until a step could change anything: how long the host may wait for events before the next
    // frame. 0 when the next frame is due after one interval as usual; kForever when none is due
    // until an event.
    double afterFrame(double now, double due, double interval);
    // Before the next frame, at `now`: how many intervals its step covers, at least 1.
    int framesToStep(double now, double interval);

private:
    double idleSince_ = 0;
    int dueFrames_ = 1; // the frames until the due one; 1 while not idle
};

} // namespace engine
