#include "engine/render/raster/PixelRows.h"

#include "engine/render/raster/PixelMath.h"
#include "engine/render/raster/Simd.h"

#include <algorithm>
#include <array>
#include <cstring>
#if defined(HUEMIND_PIXEL_VECTORS) && defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace engine::pixel {

namespace {

void blendImageRowScalar(uint8_t* dst, const uint8_t* src, int count) {
    for (int i = 0; i < count; ++i, dst += 4, src += 4)
        blendPixel(dst, load(src));
}

void blendModulatedRowScalar(uint8_t* dst, const uint8_t* src, int count, uint32_t factors) {
    for (int i = 0; i < count; ++i, dst += 4, src += 4)
        blendPixel(dst, modulated(load(src), factors));
}

void blendSolidRowScalar(uint8_t* dst, int count, uint32_t colour) {
    for (int i = 0; i < count; ++i, dst += 4)
        store(dst, over(colour, load(dst)));
}

} // namespace

int q15KeepMultiplier(uint32_t keep) {
    static const std::array<int16_t, 256> table = [] {
        std::array<int16_t, 256> found{};
        for (uint32_t k = 0; k < 256; ++k) {
            // The nearest multiplier rounds a few factors' ties the other way; one beside it
            // then does not.
            const int32_t nearest = std::min<int32_t>(32767, (k * 32768 + 127) / 255);
            found[k] = -1;
            for (int32_t m : {nearest, nearest - 1, nearest + 1}) {
                bool exact = m >= 0 && m <= 32767;
                for (uint32_t d = 0; exact && d < 256; ++d)
                    exact = ((d * static_cast<uint32_t>(m) + 0x4000) >> 15) == div255(d * k);
                if (exact) {
                    found[k] = static_cast<int16_t>(m);
                    break;
                }
            }
        }
        return found;
    }();
    return keep < 256 ? table[keep] : -1;
}

#ifdef HUEMIND_PIXEL_VECTORS

using namespace simd;

namespace {

// Alpha bytes of two pixels in a 64-bit word.
constexpr uint64_t kAlphas = 0xFF000000FF000000ull;

// Four pixels: dst times their keep factors (255 - source alpha, per channel) plus the source.
// Image pixels saturate like over(); a colour we premultiplied ourselves cannot overflow.
template <bool Saturate> inline void blend4(uint8_t* dst, Bytes16 src, Bytes16 keep) {
    Bytes16 d;
    std::memcpy(&d, dst, 16);
    Bytes16 kept = mulDiv255(d, keep);
    Bytes16 out = kept + src;
    if constexpr (Saturate)
        out |= (Bytes16)(out < kept); // wrapped around: 255
    std::memcpy(dst, &out, 16);
}

// Four image pixels over dst.
inline void blendImage4(uint8_t* dst, Pixels4 s) {
    uint64_t pair[2];
    std::memcpy(pair, &s, 16);
    // Runs of opaque or clear pixels, the bulk of a sprite, skip the arithmetic.
    if (((pair[0] & pair[1]) & kAlphas) == kAlphas) {
        std::memcpy(dst, &s, 16);
        return;
    }
    if (((pair[0] | pair[1]) & kAlphas) == 0)
        return;
    Pixels4 alpha = s >> 24;
    s &= (Pixels4)(alpha != 0); // a clear pixel adds nothing, whatever its colour bytes say
    blend4<true>(dst, (Bytes16)s, (Bytes16)((255 - alpha) * 0x01010101u));
}

} // namespace

void blendImageRow(uint8_t* dst, const uint8_t* src, int count) {
    int i = 0;
    for (; i + 4 <= count; i += 4, dst += 16, src += 16) {
        Pixels4 s;
        std::memcpy(&s, src, 16);
        blendImage4(dst, s);
    }
    blendImageRowScalar(dst, src, count - i);
}

void blendModulatedRow(uint8_t* dst, const uint8_t* src, int count, uint32_t factors) {
    const Pixels4 k = {factors, factors, factors, factors};
    int i = 0;
    for (; i + 4 <= count; i += 4, dst += 16, src += 16) {
        Bytes16 p;
        std::memcpy(&p, src, 16);
        blendImage4(dst, (Pixels4)mulDiv255(p, (Bytes16)k));
    }
    blendModulatedRowScalar(dst, src, count - i, factors);
}

void blendSolidRow(uint8_t* dst, int count, uint32_t colour) {
#ifdef __wasm_simd128__
    // One rounded multiply per byte instead of the widened multiply and two shifted adds: a
    // dialog's veil over a whole phone frame takes half the time, to the same bytes.
    if (const int m = q15KeepMultiplier(255 - alphaOf(colour)); m >= 0) {
        const v128_t source = wasm_i32x4_splat(static_cast<int32_t>(colour));
        const v128_t keep = wasm_i16x8_splat(static_cast<int16_t>(m));
        int i = 0;
        for (; i + 4 <= count; i += 4, dst += 16) {
            const v128_t d = wasm_v128_load(dst);
            const v128_t low = wasm_i16x8_q15mulr_sat(wasm_u16x8_extend_low_u8x16(d), keep);
            const v128_t high = wasm_i16x8_q15mulr_sat(wasm_u16x8_extend_high_u8x16(d), keep);
            wasm_v128_store(dst, wasm_i8x16_add(wasm_u8x16_narrow_i16x8(low, high), source));
        }
        blendSolidRowScalar(dst, count - i, colour);
        return;
    }
#endif
    const Pixels4 s = {colour, colour, colour, colour};
    const uint32_t k = (255 - alphaOf(colour)) * 0x01010101u;
    const Pixels4 keep = {k, k, k, k};
    int i = 0;
    for (; i + 4 <= count; i += 4, dst += 16)
        blend4<false>(dst, (Bytes16)s, (Bytes16)keep);
    blendSolidRowScalar(dst, count - i, colour);
}

#else

void blendImageRow(uint8_t* dst, const uint8_t* src, int count) {
    blendImageRowScalar(dst, src, count);
}
void blendModulatedRow(uint8_t* dst, const uint8_t* src, int count, uint32_t factors) {
    blendModulatedRowScalar(dst, src, count, factors);
}
void blendSolidRow(uint8_t* dst, int count, uint32_t colour) {
    blendSolidRowScalar(dst, count, colour);
}

#endif

} // namespace engine::pixel
