#include "engine/render/raster/PixelRows.h"

#include "engine/render/raster/PixelMath.h"
#include "engine/render/raster/Simd.h"

#include <cstring>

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
