#pragma once
// What a frame costs when everything on it changed: the running scene drawn whole, again and
// again. For benchmarks on every platform; the game never calls it.

namespace engine {

class Director;

// Milliseconds per full redraw of the director's running scene at the surface's size, over
// `count` redraws.
double millisecondsPerFullRedraw(const Director& director, int count);

} // namespace engine
