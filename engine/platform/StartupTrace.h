#pragma once
// Milestones of a run on standard error, for measuring start-up from outside. The application
// names the switch (variableFor its program name: the game's is HUEMIND_TRACE_STARTUP); set it
// to 1 and each milestone prints one line
//   trace: <milestone> <seconds on the monotonic clock>
// (the clock a measuring script reads too, so it can subtract the moment it started the process).
// Milestones marked before the application is known keep their moment and print once it is.
// Unset, nothing is printed and nothing else changes either way: no frame, pixel or dump depends
// on it. bench/startup/startup.py reads these lines.

#include <string>
#include <string_view>

namespace engine {

class Scene;

namespace startup_trace {

// The environment variable that switches the trace on for a program: "huemind" gives
// HUEMIND_TRACE_STARTUP.
std::string variableFor(std::string_view programName);
// Reads the switch `variable` (once; later calls change nothing) and prints the milestones kept
// so far if it is on.
void useSwitch(const std::string& variable);
// On once the switch has been read and is set.
bool enabled();
// Prints the milestone's line when tracing is on; keeps it while the switch is still unread.
void mark(std::string_view milestone);

// Notices, frame by frame, when a new scene becomes playable: running, with no transition in
// progress, so the next frame's touches reach it. Prints "settled <scene type>" then.
class SettledScenes {
public:
    void afterFrame(const Scene* running, bool transitioning);

private:
    const Scene* settled_ = nullptr;
};

} // namespace startup_trace
} // namespace engine
