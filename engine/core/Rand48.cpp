/*
 * Draws from one process-wide state without a lock, so each result depends on every earlier draw
 * since the last reset.
 */
#include "engine/core/Rand48.h"

namespace engine {

namespace {
constexpr uint64_t kMultiplier = 0x5DEECE66DULL;
constexpr uint64_t kIncrement = 0xB;
constexpr uint64_t kMask = (1ULL << 48) - 1;

uint64_t state = Rand48::kUnseededState;
} // namespace

int32_t Rand48::next() {
    // Unsigned wrap-around at 64 bits leaves the low 48 bits exact.
    state = (state * kMultiplier + kIncrement) & kMask;
    return static_cast<int32_t>(state >> 17);
}

void Rand48::reset() {
    state = kUnseededState;
}

} // namespace engine
