/*
 * Samples images between pixels with bilinear weights in steps of 1/256. sampleLine steps along a
 * straight line through a source window and works out its taps afresh for each output pixel.
 * resampleRow and lerpBytes split the same mixing in two: one goes across a row using columns
 * prepared in ColumnTaps, the other mixes two rows of bytes. These two have a vector form with a
 * scalar tail, and a scalar form with the same rounding for other targets.
 */
#include "engine/render/detail/Sampling.h"

#include "engine/render/detail/PixelMath.h"
#include "engine/render/detail/Simd.h"

#include <cstring>

namespace engine::pixel {

namespace {

constexpr uint64_t kLaneHalf = 0x0080008000800080ull;
constexpr uint64_t kLaneOnes = 0x0001000100010001ull;

// Rounded (a * (256 - f) + b * f) / 256 in every lane of two spread pixels.
constexpr uint64_t lerpLanes(uint64_t a, uint64_t b, uint32_t f) {
    // With f at most 256 a lane peaks at 255 * 256 + 128 = 65408, so none carries into the next.
    // The mask then drops the bits that the shift brought down from the lane above.
    return (a * (256 - f) + b * f + kLaneHalf) >> 8 & kLanes;
}

} // namespace

// Plain code on every target: gathering four scattered pixels into vectors costs more than the
// vector arithmetic saves.
void sampleLine(uint8_t* out, int count, const Window& w, int64_t u, int64_t v, int64_t du,
                int64_t dv) {
    // Writes through a uint8_t pointer may alias `w`; a local copy spares the compiler from
    // reloading the bounds after each store.
    const Window window = w;
    for (int i = 0; i < count; ++i, out += 4, u += du, v += dv) {
        const Tap tx = tap(u, window.x0, window.x1), ty = tap(v, window.y0, window.y1);
        const uint8_t* top = window.row(ty.i0);
        const uint8_t* bottom = window.row(ty.i1);
        const uint32_t topLeft = load(top + tx.i0 * 4), bottomLeft = load(bottom + tx.i0 * 4);
        const uint32_t topRight = load(top + tx.i1 * 4), bottomRight = load(bottom + tx.i1 * 4);
        // Mixing equal pixels gives that pixel, whatever the weights: the clear and the flat
        // parts of a sprite, most of it, need no arithmetic.
        if (topLeft == bottomLeft && topLeft == topRight && topLeft == bottomRight) {
            store(out, topLeft);
            continue;
        }
        // Mixes down each column, then across. With 0 over 100 on the left, 100 over 200 on the
        // right and ty.f = 128, the columns give 50 and 150; tx.f = 64 then gives (9600 + 9600 +
        // 128) >> 8 = 75. Each step rounds, so swapping them could change some bytes.
        uint64_t left = lerpLanes(spread(topLeft), spread(bottomLeft), ty.f);
        uint64_t right = lerpLanes(spread(topRight), spread(bottomRight), ty.f);
        store(out, gather(lerpLanes(left, right, tx.f)));
    }
}

namespace {

void resampleRowScalar(uint8_t* out, const uint8_t* source, const ColumnTaps& taps,
                       std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        // The lanes repeat one weight, so the lowest is enough. lerpLanes derives the left weight
        // as 256 - f, which is what set() stored.
        uint32_t f = static_cast<uint32_t>(taps.rightWeight[i] & 0xFFFF);
        uint64_t l = spread(load(source + taps.left[i] * 4));
        uint64_t r = spread(load(source + taps.right[i] * 4));
        store(out + i * 4, gather(lerpLanes(l, r, f)));
    }
}

void lerpBytesScalar(uint8_t* out, const uint8_t* top, const uint8_t* bottom, int bytes,
                     uint32_t f) {
    const uint32_t g = 256 - f;
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<uint8_t>((top[i] * g + bottom[i] * f + 128) >> 8);
}

} // namespace

void ColumnTaps::resize(std::size_t count) {
    left.resize(count);
    right.resize(count);
    leftWeight.resize(count);
    rightWeight.resize(count);
}

void ColumnTaps::set(std::size_t i, Tap t) {
    left[i] = t.i0;
    right[i] = t.i1;
    // `t.f` is the share of the second tap in 256ths: 96 puts 0x00A0 in each left lane and 0x0060
    // in each right one.
    leftWeight[i] = (256 - t.f) * kLaneOnes;
    rightWeight[i] = t.f * kLaneOnes;
}

#ifdef HUEMIND_PIXEL_VECTORS

using namespace simd;

// `from` and `to` index output pixels and taps alike while `out` stays the start of the row, so a
// row can be done in pieces.
void resampleRow(uint8_t* out, const uint8_t* source, const ColumnTaps& taps, std::size_t from,
                 std::size_t to) {
    const int32_t* lefts = taps.left.data();
    const int32_t* rights = taps.right.data();
    const uint64_t* leftWeights = taps.leftWeight.data();
    const uint64_t* rightWeights = taps.rightWeight.data();
    std::size_t i = from;
    for (; i + 4 <= to; i += 4) {
        // Built lane by lane: going through memory would stall on store forwarding.
        auto at = [&](int32_t index) { return load(source + index * 4); };
        Pixels4 l = {at(lefts[i]), at(lefts[i + 1]), at(lefts[i + 2]), at(lefts[i + 3])};
        Pixels4 r = {at(rights[i]), at(rights[i + 1]), at(rights[i + 2]), at(rights[i + 3])};
        Words16 lw, rw;
        std::memcpy(&lw, leftWeights + i, 32);
        std::memcpy(&rw, rightWeights + i, 32);
        // Each pair of weights sums to 256, so both products and the rounding half fit a 16-bit
        // lane.
        Words16 sum = __builtin_convertvector((Bytes16)l, Words16) * lw +
                      __builtin_convertvector((Bytes16)r, Words16) * rw + 128;
        Bytes16 px = __builtin_convertvector(sum >> 8, Bytes16);
        std::memcpy(out + i * 4, &px, 16);
    }
    resampleRowScalar(out, source, taps, i, to);
}

void lerpBytes(uint8_t* out, const uint8_t* top, const uint8_t* bottom, int bytes, uint32_t f) {
    const uint16_t wf = static_cast<uint16_t>(f), wg = static_cast<uint16_t>(256 - f);
    int i = 0;
    // Steps in bytes, not pixels, so up to 15 bytes remain for the scalar tail.
    for (; i + 16 <= bytes; i += 16) {
        Bytes16 t, b;
        std::memcpy(&t, top + i, 16);
        std::memcpy(&b, bottom + i, 16);
        Bytes16 r = __builtin_convertvector((__builtin_convertvector(t, Words16) * wg +
                                             __builtin_convertvector(b, Words16) * wf + 128) >>
                                                8,
                                            Bytes16);
        std::memcpy(out + i, &r, 16);
    }
    lerpBytesScalar(out + i, top + i, bottom + i, bytes - i, f);
}

#else

void resampleRow(uint8_t* out, const uint8_t* source, const ColumnTaps& taps, std::size_t from,
                 std::size_t to) {
    resampleRowScalar(out, source, taps, from, to);
}
void lerpBytes(uint8_t* out, const uint8_t* top, const uint8_t* bottom, int bytes, uint32_t f) {
    lerpBytesScalar(out, top, bottom, bytes, f);
}

#endif

} // namespace engine::pixel
