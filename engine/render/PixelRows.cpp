/*
 * Blends, tints and interpolates whole rows of pixels. The row functions exist in two forms:
 * little-endian GCC and Clang targets take sixteen bytes at a time and leave the remainder to a
 * scalar loop, while elsewhere the scalar loop does the whole row. For resampling, ColumnTaps is
 * sized and filled first, one entry per output pixel, and resampleRow then mixes two source pixels
 * per entry by the stored weights.
 */
#include "engine/render/PixelRows.h"

#include "engine/render/PixelMath.h"

#include <cstring>

namespace engine::pixel {

namespace {

// Alpha bytes of two pixels in a 64-bit word.
constexpr uint64_t kAlphas = 0xFF000000FF000000ull;

void blendImageRowScalar(uint8_t* dst, const uint8_t* src, int count) {
    for (int i = 0; i < count; ++i, dst += 4, src += 4)
        blendPixel(dst, load(src));
}

void blendSolidRowScalar(uint8_t* dst, int count, uint32_t colour) {
    for (int i = 0; i < count; ++i, dst += 4)
        store(dst, over(colour, load(dst)));
}

void modulateRowScalar(uint8_t* row, int count, uint32_t factors) {
    for (int i = 0; i < count; ++i, row += 4)
        store(row, modulated(load(row), factors));
}

// `f` runs from 0 (all top) to 256 (all bottom), and the 128 rounds to nearest: 10 over 20 with f
// = 64 gives (1920 + 1280 + 128) >> 8 = 13.
void lerpBytesScalar(uint8_t* out, const uint8_t* top, const uint8_t* bottom, int bytes,
                     uint32_t f) {
    const uint32_t g = 256 - f;
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<uint8_t>((top[i] * g + bottom[i] * f + 128) >> 8);
}

void resampleRowScalar(uint8_t* out, const uint8_t* source, const ColumnTaps& taps,
                       std::size_t from) {
    for (std::size_t i = from; i < taps.size(); ++i) {
        // Mixes four channels inside one 64-bit word. A pixel's two weights sum to 256, so a lane
        // reaches at most 255 * 256 + 128 = 65408 and cannot carry into its neighbour.
        uint64_t sum = spread(load(source + taps.left[i] * 4)) * (taps.leftWeight[i] & 0xFFFF) +
                       spread(load(source + taps.right[i] * 4)) * (taps.rightWeight[i] & 0xFFFF) +
                       0x0080008000800080ull;
        store(out + i * 4, gather(sum >> 8 & kLanes));
    }
}

} // namespace

// The four arrays run in parallel, and set() does not grow them, so this must come first.
void ColumnTaps::resize(std::size_t count) {
    left.resize(count);
    right.resize(count);
    leftWeight.resize(count);
    rightWeight.resize(count);
}

void ColumnTaps::set(std::size_t i, int32_t l, int32_t r, uint32_t rWeight) {
    left[i] = l;
    right[i] = r;
    // Copies the weight into all four 16-bit lanes, ready for the vector code to load as it is:
    // rWeight 64 gives 0x00C0 per lane on the left and 0x0040 on the right. Above 256 the unsigned
    // subtraction would wrap.
    leftWeight[i] = (256 - rWeight) * 0x0001000100010001ull;
    rightWeight[i] = rWeight * 0x0001000100010001ull;
}

#if (defined(__GNUC__) || defined(__clang__)) && defined(__BYTE_ORDER__) &&                        \
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__

// Vector extensions of GCC and Clang (SSE2, NEON or WebAssembly SIMD, whatever the target has):
// four pixels at a time in 16-bit lanes, with div255's rounding. Values of the 32-byte type stay
// inside functions: passing them would depend on AVX being enabled.
using Bytes16 = uint8_t __attribute__((vector_size(16)));
using Words16 = uint16_t __attribute__((vector_size(32)));
using Pixels4 = uint32_t __attribute__((vector_size(16)));

namespace {

// a * b / 255 per byte, rounded as div255 does.
inline Bytes16 mulDiv255(Bytes16 a, Bytes16 b) {
    // Adding w >> 8 before the last shift turns a division by 256 into a rounded one by 255: 200 *
    // 128 + 128 = 25728, plus 100, shifts down to 100. The largest sum, 65153 + 254 = 65407, still
    // fits 16 bits.
    Words16 w = __builtin_convertvector(a, Words16) * __builtin_convertvector(b, Words16) + 128;
    return __builtin_convertvector((w + (w >> 8)) >> 8, Bytes16);
}

// Four pixels: dst times their keep factors (255 - source alpha, per channel) plus the source.
// Image pixels saturate like over(); a colour we premultiplied ourselves cannot overflow.
template <bool Saturate> inline void blend4(uint8_t* dst, Bytes16 src, Bytes16 keep) {
    Bytes16 d;
    std::memcpy(&d, dst, 16);
    Bytes16 kept = mulDiv255(d, keep);
    // Byte lanes wrap at 256, so 200 + 100 leaves 44. Being below `kept` marks such a lane, and
    // the comparison's all-ones result then fills it.
    Bytes16 out = kept + src;
    if constexpr (Saturate)
        out |= (Bytes16)(out < kept); // wrapped around: 255
    std::memcpy(dst, &out, 16);
}

} // namespace

void blendImageRow(uint8_t* dst, const uint8_t* src, int count) {
    int i = 0;
    for (; i + 4 <= count; i += 4, dst += 16, src += 16) {
        uint64_t pair[2];
        std::memcpy(pair, src, 16);
        // Runs of opaque or clear pixels, the bulk of a sprite, skip the arithmetic.
        if (((pair[0] & pair[1]) & kAlphas) == kAlphas) {
            std::memcpy(dst, src, 16);
            continue;
        }
        if (((pair[0] | pair[1]) & kAlphas) == 0)
            continue;
        Pixels4 s;
        std::memcpy(&s, src, 16);
        // Little-endian order puts alpha, the fourth byte, on top of each word.
        Pixels4 alpha = s >> 24;
        s &= (Pixels4)(alpha != 0); // a clear pixel adds nothing, whatever its colour bytes say
        // The multiplication repeats the keep factor in each channel: alpha 128 gives 0x7F7F7F7F.
        blend4<true>(dst, (Bytes16)s, (Bytes16)((255 - alpha) * 0x01010101u));
    }
    // Both pointers moved with the loop, so the 0 to 3 pixels left start right here.
    blendImageRowScalar(dst, src, count - i);
}

void blendSolidRow(uint8_t* dst, int count, uint32_t colour) {
    const Pixels4 s = {colour, colour, colour, colour};
    // A premultiplied colour has no channel above its alpha a, and what is kept of dst is at most
    // 255 - a, so the sum stays within 255 and needs no saturation.
    const uint32_t k = (255 - alphaOf(colour)) * 0x01010101u;
    const Pixels4 keep = {k, k, k, k};
    int i = 0;
    for (; i + 4 <= count; i += 4, dst += 16)
        blend4<false>(dst, (Bytes16)s, (Bytes16)keep);
    blendSolidRowScalar(dst, count - i, colour);
}

void modulateRow(uint8_t* row, int count, uint32_t factors) {
    const Pixels4 k = {factors, factors, factors, factors};
    int i = 0;
    for (; i + 4 <= count; i += 4, row += 16) {
        Bytes16 p;
        std::memcpy(&p, row, 16);
        Bytes16 out = mulDiv255(p, (Bytes16)k);
        std::memcpy(row, &out, 16);
    }
    modulateRowScalar(row, count - i, factors);
}

void lerpBytes(uint8_t* out, const uint8_t* top, const uint8_t* bottom, int bytes, uint32_t f) {
    const uint16_t wf = static_cast<uint16_t>(f), wg = static_cast<uint16_t>(256 - f);
    int i = 0;
    for (; i + 16 <= bytes; i += 16) {
        Bytes16 t, b;
        std::memcpy(&t, top + i, 16);
        std::memcpy(&b, bottom + i, 16);
        Words16 w =
            __builtin_convertvector(t, Words16) * wg + __builtin_convertvector(b, Words16) * wf;
        Bytes16 r = __builtin_convertvector((w + 128) >> 8, Bytes16);
        std::memcpy(out + i, &r, 16);
    }
    lerpBytesScalar(out + i, top + i, bottom + i, bytes - i, f);
}

void resampleRow(uint8_t* out, const uint8_t* source, const ColumnTaps& taps) {
    const std::size_t n = taps.size();
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        uint32_t l[4], r[4];
        for (int k = 0; k < 4; ++k) {
            std::memcpy(&l[k], source + taps.left[i + k] * 4, 4);
            std::memcpy(&r[k], source + taps.right[i + k] * 4, 4);
        }
        Bytes16 lb, rb;
        std::memcpy(&lb, l, 16);
        std::memcpy(&rb, r, 16);
        Words16 lw, rw;
        // Four 64-bit weights fill the 32 bytes, giving each channel of the four pixels its own
        // 16-bit lane.
        std::memcpy(&lw, &taps.leftWeight[i], 32);
        std::memcpy(&rw, &taps.rightWeight[i], 32);
        Words16 sum = __builtin_convertvector(lb, Words16) * lw +
                      __builtin_convertvector(rb, Words16) * rw + 128;
        Bytes16 px = __builtin_convertvector(sum >> 8, Bytes16);
        std::memcpy(out + i * 4, &px, 16);
    }
    // `out` was not advanced in the loop, so the tail gets the index to resume from instead of
    // moved pointers.
    resampleRowScalar(out, source, taps, i);
}

#else

void resampleRow(uint8_t* out, const uint8_t* source, const ColumnTaps& taps) {
    resampleRowScalar(out, source, taps, 0);
}
void modulateRow(uint8_t* row, int count, uint32_t factors) {
    modulateRowScalar(row, count, factors);
}
void lerpBytes(uint8_t* out, const uint8_t* top, const uint8_t* bottom, int bytes, uint32_t f) {
    lerpBytesScalar(out, top, bottom, bytes, f);
}

void blendImageRow(uint8_t* dst, const uint8_t* src, int count) {
    blendImageRowScalar(dst, src, count);
}
void blendSolidRow(uint8_t* dst, int count, uint32_t colour) {
    blendSolidRowScalar(dst, count, colour);
}

#endif

} // namespace engine::pixel
