#include "engine/render/raster/Sampling.h"

#include "engine/render/raster/PixelMath.h"

#include <cstring>

namespace engine::pixel {

namespace {

constexpr uint64_t kLaneHalf = 0x0080008000800080ull;
constexpr uint64_t kLaneOnes = 0x0001000100010001ull;

// Rounded (a * (256 - f) + b * f) / 256 in every lane of two spread pixels.
constexpr uint64_t lerpLanes(uint64_t a, uint64_t b, uint32_t f) {
    return (a * (256 - f) + b * f + kLaneHalf) >> 8 & kLanes;
}

} // namespace

// Plain code on every target: gathering four scattered pixels into vectors costs more than the
// vector arithmetic saves.
void sampleLine(uint8_t* out, int count, const Window& w, int64_t u, int64_t v, int64_t du,
                int64_t dv) {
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
        uint64_t left = lerpLanes(spread(topLeft), spread(bottomLeft), ty.f);
        uint64_t right = lerpLanes(spread(topRight), spread(bottomRight), ty.f);
        store(out, gather(lerpLanes(left, right, tx.f)));
    }
}

void resampleRowReference(uint8_t* out, const uint8_t* source, const ColumnTaps& taps,
                          std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        uint64_t l = spread(load(source + taps.left[i] * 4));
        uint64_t r = spread(load(source + taps.right(i) * 4));
        store(out + i * 4, gather(lerpLanes(l, r, taps.rightWeight(i))));
    }
}

void ColumnTaps::resize(std::size_t count) {
    left.resize(count);
    weights.resize(count * 2);
    pairs = true;
}

void ColumnTaps::set(std::size_t i, Tap t, int imageWidth) {
    int index = t.i0;
    uint32_t f = t.f;
    if (t.i1 == t.i0) { // clamped: one pixel, read as a pair with a weight of 0 on the other
        if (index + 1 < imageWidth) {
            f = 0;
        } else if (index > 0) {
            index -= 1;
            f = 256;
        } else {
            f = 0;
            pairs = false;
        }
    }
    left[i] = index;
    weights[2 * i] = (256 - f) * kLaneOnes;
    weights[2 * i + 1] = f * kLaneOnes;
}

void lerpBytes(uint8_t* out, const uint8_t* top, const uint8_t* bottom, int bytes, uint32_t f) {
    const uint32_t g = 256 - f;
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<uint8_t>((top[i] * g + bottom[i] * f + 128) >> 8);
}

} // namespace engine::pixel
