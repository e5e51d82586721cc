/*
 * Times repeated whole-scene draws into one reused image and returns their mean, leaving the first
 * draw out.
 */
#include "engine/platform/FullRedraws.h"

#include "engine/app/Director.h"

#include <chrono>

namespace engine {

double millisecondsPerFullRedraw(const Director& director, int count) {
    // A count of zero or less draws nothing, which also keeps zero out of the division.
    if (count <= 0)
        return 0;
    Image frame;
    director.renderAll(frame); // the frame's memory, and every cache, warmed first
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i)
        director.renderAll(frame);
    std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / count;
}

} // namespace engine
