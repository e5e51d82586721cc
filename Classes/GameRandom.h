#pragma once
// The game's random source: the engine's process-wide rand48, never seeded, so every launch
// draws the same sequence.

#include <cstddef>
#include <cstdint>

// The next drawn integer, in [0, 2^31).
int32_t game_rand();

// A single-precision fraction: the drawn integer divided by 2^31. Rounding to single precision
// can give exactly 1.0 for draws within 64 of 2^31; callers that index must clamp.
float game_rand_fraction();

// A random index into a list of `count` items (drawn integer mod count); 0 for an empty list.
std::size_t game_rand_index(std::size_t count);
