#include "engine/platform/Host.h"

namespace engine {

// Out of line, so that a host's table of functions pulls in this file alone, not the runner.
void Host::setIcon(const std::string&) {}

} // namespace engine
