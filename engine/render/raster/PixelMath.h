#pragma once
// Pixel arithmetic shared by the rasteriser: exact rounding, premultiplication and source-over.
// A pixel travels as one 32-bit word (r in the low byte, as it lies in memory); for arithmetic it
// is spread into four 16-bit lanes of a 64-bit word, so one multiply scales all four channels.

#include "engine/core/Color.h"

#include <cstdint>
#include <cstring>

namespace engine::pixel {

// Rounds x / 255 to nearest for x in [0, 255 * 255]; exact, no division.
constexpr uint32_t div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

constexpr uint32_t pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r | g << 8 | b << 16 | a << 24;
}
constexpr uint32_t alphaOf(uint32_t px) {
    return px >> 24;
}

// One memory access; a pixel is defined by its bytes in memory, so big-endian machines swap.
inline uint32_t load(const uint8_t* p) {
    uint32_t px;
    std::memcpy(&px, p, 4);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    px = __builtin_bswap32(px);
#endif
    return px;
}
inline void store(uint8_t* p, uint32_t px) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    px = __builtin_bswap32(px);
#endif
    std::memcpy(p, &px, 4);
}

constexpr uint32_t premultiply(Color4B c) {
    return pack(div255(c.r * c.a), div255(c.g * c.a), div255(c.b * c.a), c.a);
}

// Lanes, low to high: r, b, g, a.
constexpr uint64_t kLanes = 0x00FF00FF00FF00FFull;
constexpr uint64_t spread(uint32_t px) {
    return (px | uint64_t(px) << 24) & kLanes;
}
constexpr uint32_t gather(uint64_t lanes) {
    return static_cast<uint32_t>(lanes | lanes >> 24);
}

// Every lane (at most 255 * 255) divided by 255, rounded exactly as div255 does.
constexpr uint64_t div255Lanes(uint64_t x) {
    x += 0x0080008000800080ull;
    return ((x + ((x >> 8) & kLanes)) >> 8) & kLanes;
}

// Source-over of premultiplied pixels. Channels saturate, so a hand-made image that breaks the
// rgb <= a rule cannot carry into its neighbour.
constexpr uint32_t over(uint32_t src, uint32_t dst) {
    uint64_t sum = spread(src) + div255Lanes(spread(dst) * (255 - alphaOf(src)));
    uint64_t overflow = (sum >> 8) & 0x0001000100010001ull;
    return gather((sum | overflow * 0xFF) & kLanes);
}

// a == 255 replaces, a == 0 keeps dst exactly.
inline void blendPixel(uint8_t* dst, uint32_t src) {
    uint32_t a = alphaOf(src);
    if (a == 255)
        store(dst, src);
    else if (a != 0)
        store(dst, over(src, load(dst)));
}

// Tint and opacity folded into one factor per channel, packed like a pixel: rgb tint * alpha,
// a = alpha, each rounded to a byte. Tint alone or opacity alone multiply with a single
// rounding; both together round twice, off by at most one step. rgb <= a survives.
constexpr uint32_t modulateFactors(uint8_t tr, uint8_t tg, uint8_t tb, uint8_t alpha) {
    return pack(div255(tr * alpha), div255(tg * alpha), div255(tb * alpha), alpha);
}

constexpr uint32_t modulated(uint32_t px, uint32_t factors) {
    return pack(
        div255((px & 0xFF) * (factors & 0xFF)), div255((px >> 8 & 0xFF) * (factors >> 8 & 0xFF)),
        div255((px >> 16 & 0xFF) * (factors >> 16 & 0xFF)), div255((px >> 24) * (factors >> 24)));
}

} // namespace engine::pixel
