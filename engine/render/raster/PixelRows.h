#pragma once
// Whole-row blending: the inner loops of the common draws (sprites, tints, solid fills). The
// fused kernels (RowKernels.h) build on these; these use nothing of theirs.

#include <cstdint>

namespace engine::pixel {

// Blends `count` premultiplied pixels of `src` over `dst`. Bytes equal pixel::blendPixel's.
void blendImageRow(uint8_t* dst, const uint8_t* src, int count);

// Blends `count` pixels of `src`, each first multiplied by `factors` (see modulateFactors),
// over `dst`. Bytes equal blendPixel of pixel::modulated for each.
void blendModulatedRow(uint8_t* dst, const uint8_t* src, int count, uint32_t factors);

// Blends one premultiplied colour over `count` pixels. Bytes equal pixel::over's.
void blendSolidRow(uint8_t* dst, int count, uint32_t colour);

// The multiplier m whose rounded Q15 product with any byte d, (d * m + 0x4000) >> 15 (one
// instruction of WebAssembly's SIMD), is div255(d * keep): what lets a solid colour's blend keep
// each byte with one multiply. -1 when no m near keep * 32768 / 255 does (none such exists).
int q15KeepMultiplier(uint32_t keep);

} // namespace engine::pixel
