#pragma once
// The fused inner loops of drawImage: filter, modulate and blend a run of canvas pixels in one
// pass, in 16-bit lanes, four pixels at a time. Each kernel gives exactly the bytes of its plain
// counterpart (named beside it), which stays as the reference the tests hold it to.
//
// One source is compiled twice on x86: for the baseline (SSE2) and for AVX2, picked once at run
// time. Elsewhere the same vector code goes to whatever the target has (NEON, WebAssembly SIMD).

#include "engine/render/raster/Sampling.h"

#include <cstdint>
#include <vector>

namespace engine::pixel {

struct RowKernels {
    // Bilinear samples along a line, modulated by *factors when given, blended over dst: the
    // bytes of sampleLine followed by blendImageRow (or blendModulatedRow).
    void (*blendSampledLine)(uint8_t* dst, int count, const Window& window, int64_t u, int64_t v,
                             int64_t du, int64_t dv, const uint32_t* factors);
    // Two resampled rows mixed by weight f, modulated when given, blended over dst: the bytes of
    // lerpBytes followed by blendImageRow (or blendModulatedRow).
    void (*blendLerpedRow)(uint8_t* dst, const uint8_t* top, const uint8_t* bottom, int count,
                           uint32_t f, const uint32_t* factors);
    // Resamples one source row through taps [from, to): the bytes of resampleRowReference.
    void (*resampleRow)(uint8_t* out, const uint8_t* source, const ColumnTaps& taps,
                        std::size_t from, std::size_t to);
    // `count` copies of pixel `px` (no blending): what clears and opaque fills write.
    void (*fillRow)(uint8_t* dst, int count, uint32_t px);
    // Two source rows resampled through taps [from, to), mixed by weight f, modulated when
    // given, blended over dst[from, to): the bytes of resampleRow on each row followed by
    // blendLerpedRow, without the rows in between (for shrinking draws, whose canvas rows seldom
    // share a source row). The taps read pairs (taps.pairs).
    void (*blendResampledRows)(uint8_t* dst, const uint8_t* top, const uint8_t* bottom,
                               const ColumnTaps& taps, std::size_t from, std::size_t to, uint32_t f,
                               const uint32_t* factors);
};

// The fastest variant this processor runs.
const RowKernels& rowKernels();

// Writes one pixel value over `count` pixels (no blending), from registers (copying a row
// already written would read as much as it writes), through the fastest kernel variant.
void fillRow(uint8_t* dst, int count, uint32_t px);

struct NamedKernels {
    const char* name;
    const RowKernels* kernels;
};
// Every variant of this build that this processor runs, the plain loops first: for tests.
std::vector<NamedKernels> everyRowKernels();

} // namespace engine::pixel
