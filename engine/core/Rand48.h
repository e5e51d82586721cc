#pragma once
// The process-wide 48-bit linear congruential generator, written out so that every platform
// draws the same sequence from the same classic unseeded state.

#include <cstdint>

namespace engine {

class Rand48 {
public:
    static constexpr uint64_t kUnseededState = 0x1234ABCD330EULL;

    // The next value, below 2^31: bits 47 to 17 of the advanced state.
    static int32_t next();
    // Back to the unseeded state (tests; the game never seeds).
    static void reset();
};

} // namespace engine
