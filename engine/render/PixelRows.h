#pragma once
// Whole-row pixel loops: the inner loops of the common draws (sprites, tints, solid fills).

#include <cstdint>
#include <vector>

namespace engine::pixel {

// Blends `count` premultiplied pixels of `src` over `dst`. Bytes equal pixel::blendPixel's.
void blendImageRow(uint8_t* dst, const uint8_t* src, int count);

// Blends one premultiplied colour over `count` pixels. Bytes equal pixel::over's.
void blendSolidRow(uint8_t* dst, int count, uint32_t colour);

// Multiplies each channel of `count` pixels by its byte of `factors` (see modulateFactors).
void modulateRow(uint8_t* row, int count, uint32_t factors);

// out = top * (256 - f) / 256 + bottom * f / 256, rounded, byte by byte.
void lerpBytes(uint8_t* out, const uint8_t* top, const uint8_t* bottom, int bytes, uint32_t f);

// The taps of a horizontal resampling, one entry per output pixel: out = left * leftWeight +
// right * rightWeight (weights in 1/256, summing to 256). Kept as separate arrays, weights
// repeated in four 16-bit lanes, so that four outputs' weights load as one vector.
struct ColumnTaps {
    std::vector<int32_t> left, right; // source pixel indices
    std::vector<uint64_t> leftWeight, rightWeight;

    void resize(std::size_t count);
    void set(std::size_t i, int32_t l, int32_t r, uint32_t rWeight);
    std::size_t size() const { return left.size(); }
};

// Resamples one source row (premultiplied RGBA) through `taps`, rounding each channel.
void resampleRow(uint8_t* out, const uint8_t* source, const ColumnTaps& taps);

} // namespace engine::pixel
