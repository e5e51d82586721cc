#pragma once
// Whole-row blending: the inner loops of the common draws (sprites, tints, solid fills).

#include <cstdint>

namespace engine::pixel {

// Blends `count` premultiplied pixels of `src` over `dst`. Bytes equal pixel::blendPixel's.
void blendImageRow(uint8_t* dst, const uint8_t* src, int count);

// Blends one premultiplied colour over `count` pixels. Bytes equal pixel::over's.
void blendSolidRow(uint8_t* dst, int count, uint32_t colour);

// Multiplies each channel of `count` pixels by its byte of `factors` (see modulateFactors).
void modulateRow(uint8_t* row, int count, uint32_t factors);

} // namespace engine::pixel
