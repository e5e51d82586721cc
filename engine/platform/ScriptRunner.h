#pragma once
// Runs a script, one command a line, against the frame loop on the virtual clock. Lines are
// read as they arrive, so another program can drive the game through a pipe.

#include "engine/platform/FrameLoop.h"
#include "engine/platform/ScriptCommand.h"

#include <iosfwd>

namespace engine {

// Exit codes of a scripted run.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;    // the run went through, but a shot or a dump was not written
constexpr int kExitBadScript = 2; // an unreadable script or a malformed line stopped the run

class ScriptRunner {
public:
    ScriptRunner(FrameLoop& loop, std::ostream& out, std::ostream& err);
    // Runs until the input ends, `quit`, the game ends, a bad line or a read error; returns the
    // exit code.
    int run(std::istream& in);

private:
    // False when the run must stop.
    bool execute(const ScriptCommand& command, long long lineNumber);
    // Stops early when the game ends.
    bool frames(long long count);

    FrameLoop& loop_;
    std::ostream& out_;
    std::ostream& err_;
    bool outputFailed_ = false; // a shot or a dump could not be written
};

} // namespace engine
