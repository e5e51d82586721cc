#pragma once
// The state of the director as one line of JSON, for scripts and the programs that drive them.

#include <string>

namespace engine {

class Director;

// {"frame": N, "time": S, "transitioning": b, "stack": [types bottom to top], "scene": tree}
std::string dumpLine(const Director& director);

} // namespace engine
