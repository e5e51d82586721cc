#include "engine/platform/StartupTrace.h"

#include <gtest/gtest.h>

namespace {

using engine::startup_trace::variableFor;

// The game's own switch must keep its name: bench/startup reads it, from older builds too.
TEST(StartupTrace, TheProgramNamesItsSwitch) {
    struct Case {
        const char* program;
        const char* variable;
    };
    for (const Case& c : {Case{"huemind", "HUEMIND_TRACE_STARTUP"},
                          Case{"huemind-demo", "HUEMIND_DEMO_TRACE_STARTUP"},
                          Case{"my game 2", "MY_GAME_2_TRACE_STARTUP"}})
        EXPECT_EQ(variableFor(c.program), c.variable) << c.program;
}

} // namespace
