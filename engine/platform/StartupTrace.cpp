/*
 * Reads the environment switch once, then logs each milestone with the monotonic clock's seconds;
 * afterFrame goes through mark when it sees a scene, other than the last one reported, running
 * outside a transition.
 */
#include "engine/platform/StartupTrace.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine::startupTrace {

bool enabled() {
    // Worked out on the first call and kept for the process; an empty value or "0" means off,
    // while "false" means on.
    static const bool on = [] {
        const char* value = std::getenv("HUEMIND_TRACE_STARTUP");
        return value && *value && std::string_view(value) != "0";
    }();
    return on;
}

void mark(std::string_view milestone) {
    if (!enabled())
        return;
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    char clock[32];
    std::snprintf(clock, sizeof clock, "%.6f", seconds);
    log("trace: " + std::string(milestone) + " " + clock);
}

void SettledScenes::afterFrame(const Scene* running, bool transitioning) {
    if (!enabled() || transitioning || !running || running == settled_)
        return;
    settled_ = running;
    mark("settled " + running->typeName());
}

} // namespace engine::startupTrace
