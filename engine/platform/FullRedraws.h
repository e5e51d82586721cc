#pragma once
// What a frame costs when everything on it changed: the running scene drawn whole, again and
// again. For benchmarks on every platform; the game never calls it.

namespace engine {

// Milliseconds per full redraw of the running scene at the surface's size, over `count` redraws.
double millisecondsPerFullRedraw(int count);

} // namespace engine
