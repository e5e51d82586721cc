#pragma once
// Portable SIMD for the pixel loops: the vector extensions of GCC and Clang, which become SSE2,
// NEON or WebAssembly SIMD, whatever the target has, and plain code elsewhere. The vector code
// reads pixel bytes as little-endian words, so big-endian builds take the plain loops.
//
// The 32-byte type never crosses a function boundary: passing it by value would make the
// calling convention depend on whether AVX is enabled.

#include <cstdint>

// Define HUEMIND_SCALAR_PIXELS to build the plain loops everywhere (to compare or test them).
#if !defined(HUEMIND_SCALAR_PIXELS) && (defined(__GNUC__) || defined(__clang__)) &&                \
    defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && defined(__has_builtin)
#if __has_builtin(__builtin_convertvector)
#define HUEMIND_PIXEL_VECTORS 1
#endif
#endif

#ifdef HUEMIND_PIXEL_VECTORS
namespace engine::simd {

using Bytes16 = uint8_t __attribute__((vector_size(16)));  // four pixels
using Words16 = uint16_t __attribute__((vector_size(32))); // four pixels, 16 bits a channel
using Pixels4 = uint32_t __attribute__((vector_size(16)));

// a * b / 255 per byte, rounded as pixel::div255 does.
inline Bytes16 mulDiv255(Bytes16 a, Bytes16 b) {
    Words16 w = __builtin_convertvector(a, Words16) * __builtin_convertvector(b, Words16) + 128;
    return __builtin_convertvector((w + (w >> 8)) >> 8, Bytes16);
}

} // namespace engine::simd
#endif
