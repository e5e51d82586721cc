#include "engine/platform/IdleFrames.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// A timer that is due within this part of an interval of the next frame counts as due then: float
// sums of intervals miss exact multiples by that much.
constexpr double kSlack = 1e-3;
// About a year of frames at 60 Hz: far enough, and safe to count in an int.
constexpr double kMostFrames = 1 << 30;
} // namespace

double IdleFrames::afterFrame(double now, double due, double interval) {
    dueFrames_ = 1;
    if (!(interval > 0) || !(due > interval * (1 + kSlack)))
        return 0;
    if (std::isinf(due))
        return kForever;
    dueFrames_ = static_cast<int>(std::min(std::ceil(due / interval - kSlack), kMostFrames));
    idleSince_ = now;
    return dueFrames_ * interval;
}

int IdleFrames::framesToStep(double now, double interval) {
    int due = dueFrames_;
    dueFrames_ = 1;
    if (due <= 1 || !(interval > 0))
        return 1;
    double passed = std::round((now - idleSince_) / interval);
    return static_cast<int>(std::clamp(passed, 1.0, static_cast<double>(due)));
}

} // namespace engine
