/*
 * Records start-up milestones in one process-wide state that begins undecided. Until useSwitch
 * settles it from the environment, mark stores each name with its time; afterwards it prints at
 * once or does nothing. No lock guards that state, so calls must not overlap across threads.
 */
#include "engine/platform/StartupTrace.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace engine::startup_trace {

namespace {

enum class Switch { Unread, Off, On };

struct Trace {
    Switch state = Switch::Unread;
    std::vector<std::pair<std::string, double>> kept; // marked while the switch was unread
};

Trace& trace() {
    static Trace current;
    return current;
}

void print(std::string_view milestone, double seconds) {
    char clock[32];
    std::snprintf(clock, sizeof clock, "%.6f", seconds);
    log("trace: " + std::string(milestone) + " " + clock);
}

} // namespace

// Anything but a letter or digit becomes an underscore: "my-game" gives MY_GAME_TRACE_STARTUP.
std::string variableFor(std::string_view programName) {
    std::string variable;
    for (char c : programName)
        variable += std::isalnum(static_cast<unsigned char>(c))
                        ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                        : '_';
    return variable + "_TRACE_STARTUP";
}

void useSwitch(const std::string& variable) {
    Trace& t = trace();
    if (t.state != Switch::Unread)
        return;
    const char* value = std::getenv(variable.c_str());
    // Unset, empty and exactly "0" mean off; any other value, even "00", means on.
    t.state = value && *value && std::string_view(value) != "0" ? Switch::On : Switch::Off;
    if (t.state == Switch::On)
        for (const auto& [milestone, seconds] : t.kept)
            print(milestone, seconds);
    // Cleared when off too, as nothing will print these any more.
    t.kept.clear();
}

bool enabled() {
    return trace().state == Switch::On;
}

void mark(std::string_view milestone) {
    Trace& t = trace();
    if (t.state == Switch::Off)
        return;
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (t.state == Switch::On)
        print(milestone, seconds);
    else
        t.kept.emplace_back(milestone, seconds);
}

void SettledScenes::afterFrame(const Scene* running, bool transitioning) {
    // Returning before settled_ changes leaves a scene seen while tracing is off, or
    // mid-transition, still to be reported by a later frame.
    if (!enabled() || transitioning || !running || running == settled_)
        return;
    settled_ = running;
    mark("settled " + running->typeName());
}

} // namespace engine::startup_trace
