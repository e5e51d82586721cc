#pragma once
// The whole life of a run: the platform, start-up, the frame loop or the script, and shutdown.

#include "engine/platform/CommandLine.h"

#include <string>

namespace engine {

// Returns the process's exit code.
int runGame(const Options& options);

} // namespace engine
