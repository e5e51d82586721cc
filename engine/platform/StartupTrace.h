#pragma once
// Milestones of a run on standard error, for measuring start-up from outside: set
// HUEMIND_TRACE_STARTUP=1 and each milestone prints one line
//   trace: <milestone> <seconds on the monotonic clock>
// (the clock a measuring script reads too, so it can subtract the moment it started the process).
// Unset, nothing is printed and nothing else changes either way: no frame, pixel or dump depends
// on it. bench/startup/startup.py reads these lines.

#include <string_view>

namespace engine {

class Scene;

namespace startupTrace {

bool enabled();
// Prints the milestone's line when tracing is on.
void mark(std::string_view milestone);

// Notices, frame by frame, when a new scene becomes playable: running, with no transition in
// progress, so the next frame's touches reach it. Prints "settled <scene type>" then.
class SettledScenes {
public:
    void afterFrame(const Scene* running, bool transitioning);

private:
    const Scene* settled_ = nullptr;
};

} // namespace startupTrace
} // namespace engine
