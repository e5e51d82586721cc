// The fused row kernels (see RowKernels.h). Pixels travel in 16-bit lanes: four pixels (sixteen
// channels) to a 32-byte vector, which is one AVX2 register or two SSE2 ones. Every step rounds
// exactly as its plain counterpart does:
//   filter  (a * (256 - f) + b * f + 128) >> 8, vertically, then horizontally
//   tint    div255(channel * factor)
//   blend   min(255, src + div255(dst * (255 - src alpha))), and a clear source adds nothing

#include "engine/render/raster/RowKernels.h"

#include "engine/render/raster/PixelMath.h"
#include "engine/render/raster/PixelRows.h"
#include "engine/render/raster/Simd.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::pixel {

namespace {

// ---- The plain loops -----------------------------------------------------------------------

void finish(uint8_t* dst, const uint8_t* row, int count, const uint32_t* factors) {
    if (factors)
        blendModulatedRow(dst, row, count, *factors);
    else
        blendImageRow(dst, row, count);
}

void plainSampledLine(uint8_t* dst, int count, const Window& window, int64_t u, int64_t v,
                      int64_t du, int64_t dv, const uint32_t* factors) {
    thread_local std::vector<uint8_t> row;
    row.resize(static_cast<std::size_t>(count) * 4);
    sampleLine(row.data(), count, window, u, v, du, dv);
    finish(dst, row.data(), count, factors);
}

void plainLerpedRow(uint8_t* dst, const uint8_t* top, const uint8_t* bottom, int count, uint32_t f,
                    const uint32_t* factors) {
    thread_local std::vector<uint8_t> row;
    row.resize(static_cast<std::size_t>(count) * 4);
    lerpBytes(row.data(), top, bottom, count * 4, f);
    finish(dst, row.data(), count, factors);
}

void plainFillRow(uint8_t* dst, int count, uint32_t px) {
    for (int i = 0; i < count; ++i, dst += 4)
        store(dst, px);
}

void plainResampledRows(uint8_t* dst, const uint8_t* top, const uint8_t* bottom,
                        const ColumnTaps& taps, std::size_t from, std::size_t to, uint32_t f,
                        const uint32_t* factors) {
    thread_local std::vector<uint8_t> upper, lower;
    upper.resize(to * 4);
    lower.resize(to * 4);
    resampleRowReference(upper.data(), top, taps, from, to);
    resampleRowReference(lower.data(), bottom, taps, from, to);
    plainLerpedRow(dst + from * 4, upper.data() + from * 4, lower.data() + from * 4,
                   static_cast<int>(to - from), f, factors);
}

const RowKernels kPlain{plainSampledLine, plainLerpedRow, resampleRowReference, plainFillRow,
                        plainResampledRows};

#ifdef HUEMIND_PIXEL_VECTORS

// ---- The vector kernels --------------------------------------------------------------------

#define KERNEL inline __attribute__((always_inline))

using Bytes16 = uint8_t __attribute__((vector_size(16))); // four pixels, or two pairs
using Words = uint16_t __attribute__((vector_size(32)));  // four pixels in 16-bit lanes
using Pairs = uint64_t __attribute__((vector_size(16)));  // two pairs of neighbouring pixels
using Halves = uint16_t __attribute__((vector_size(16))); // two pixels in 16-bit lanes
using Factors = uint32_t __attribute__((vector_size(16)));

// A 32-byte vector never goes through a call by value (its calling convention would depend on
// whether AVX is on): helpers take references, and these are macros.
#define WIDEN(bytes) __builtin_convertvector((bytes), Words)
#define NARROW(words) __builtin_convertvector((words), Bytes16)
#define JOIN(a, b)                                                                                 \
    __builtin_shufflevector((a), (b), 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)
KERNEL Bytes16 load16(const uint8_t* p) {
    Bytes16 b;
    std::memcpy(&b, p, 16);
    return b;
}
KERNEL uint64_t load8(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
// WIDEN of one 16-byte vector, where `Wide` (AVX2) says that a zero-extension into one 32-byte
// register is one instruction: the compiler makes that of an interleave with zeros, but splits
// the conversion in halves (and makes the interleave of scalars elsewhere).
template <bool Wide> KERNEL void widen(Words& out, const Bytes16& bytes) {
    if constexpr (Wide) {
        const Bytes16 zero{};
        out = (Words)__builtin_shufflevector(bytes, zero, 0, 16, 1, 16, 2, 16, 3, 16, 4, 16, 5, 16,
                                             6, 16, 7, 16, 8, 16, 9, 16, 10, 16, 11, 16, 12, 16, 13,
                                             16, 14, 16, 15, 16);
    } else {
        out = WIDEN(bytes);
    }
}
// x / 255 rounded, per lane, for x <= 255 * 255: pixel::div255.
KERNEL void divide255(Words& x) {
    x += 128;
    x = (x + (x >> 8)) >> 8;
}
// The same 16-bit weight in every lane of one pixel pair (eight lanes), for two pairs.
KERNEL void perPair(Words& out, uint16_t a, uint16_t b) {
    out = Words{a, a, a, a, a, a, a, a, b, b, b, b, b, b, b, b};
}

// Tints four filtered pixels (when factors is set) and blends them over four pixels of dst.
template <bool Wide = false>
KERNEL void modulateAndBlend(uint8_t* dst, const Words& filtered, const Words* factors) {
    Words src = filtered;
    if (factors) {
        src *= *factors;
        divide255(src);
    }
    const Words alpha =
        __builtin_shufflevector(src, src, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
    const Words clear = alpha == 0;
    // Runs of opaque or clear pixels, the bulk of a sprite, skip the arithmetic.
    const Pairs alphas = (Pairs)NARROW(alpha);
    if ((alphas[0] & alphas[1]) == ~uint64_t(0)) {
        const Bytes16 out = NARROW(src);
        std::memcpy(dst, &out, 16);
        return;
    }
    if ((alphas[0] | alphas[1]) == 0)
        return;
    Words kept;
    widen<Wide>(kept, load16(dst));
    kept *= 255 - alpha;
    divide255(kept);
    Words sum = (src & ~clear) + kept;
    sum = sum > 255 ? Words{} + 255 : sum;
    const Bytes16 out = NARROW(sum);
    std::memcpy(dst, &out, 16);
}

// Two pairs of pixels (left, right) filtered horizontally: each left * (256 - f) + right * f,
// rounded; pairs holds the pairs in 16-bit lanes, weights the weights laid out the same way.
KERNEL Halves filterPairs(const Words& pairs, const Words& weights) {
    const Words p = pairs * weights;
    const Halves left = __builtin_shufflevector(p, p, 0, 1, 2, 3, 8, 9, 10, 11);
    const Halves right = __builtin_shufflevector(p, p, 4, 5, 6, 7, 12, 13, 14, 15);
    return (left + right + 128) >> 8;
}

// Where one sample reads: the top-left of its 2 x 2 footprint in the top and bottom rows, and
// its weights, clamped to the window as pixel::tap clamps, with the right neighbour always
// left + 1 (a clamped column gets weight 0 on it, or 256 from its left neighbour).
struct Footprint {
    const uint8_t* top;
    const uint8_t* bottom;
    uint16_t fx, fy;
};

KERNEL Footprint footprint(const Window& w, int imageWidth, int64_t u, int64_t v) {
    const Tap tx = tap(u, w.x0, w.x1), ty = tap(v, w.y0, w.y1);
    int column = tx.i0;
    uint32_t fx = tx.f;
    if (tx.i1 == tx.i0) {
        if (column + 1 < imageWidth) {
            fx = 0;
        } else {
            column -= 1;
            fx = 256;
        }
    }
    const std::size_t at = static_cast<std::size_t>(column) * 4;
    return {w.row(ty.i0) + at, w.row(ty.i1) + at, static_cast<uint16_t>(fx),
            static_cast<uint16_t>(ty.f)};
}

// Two samples: both pairs of each filtered vertically, then horizontally.
template <bool Wide> KERNEL Halves sampleTwo(const Footprint& a, const Footprint& b) {
    Words top, bottom;
    widen<Wide>(top, (Bytes16)(Pairs{load8(a.top), load8(b.top)}));
    widen<Wide>(bottom, (Bytes16)(Pairs{load8(a.bottom), load8(b.bottom)}));
    Words fy;
    perPair(fy, a.fy, b.fy);
    const Words mixed = (top * (256 - fy) + bottom * fy + 128) >> 8;
    // Lanes: 256 - fx for the left pixel, fx for the right one.
    const uint16_t ga = static_cast<uint16_t>(256 - a.fx), gb = static_cast<uint16_t>(256 - b.fx);
    const Words weights{ga, ga, ga, ga, a.fx, a.fx, a.fx, a.fx,
                        gb, gb, gb, gb, b.fx, b.fx, b.fx, b.fx};
    return filterPairs(mixed, weights);
}

// A sample whose footprint lies inside the window needs no clamping: its pixel and the next on
// both axes are in it.
KERNEL Footprint interiorFootprint(const Window& w, int64_t u, int64_t v) {
    const uint8_t* top = w.row(static_cast<int>(v >> 32)) + static_cast<std::size_t>(u >> 32) * 4;
    return {top, top + w.stride, static_cast<uint16_t>((u >> 24) & 255),
            static_cast<uint16_t>((v >> 24) & 255)};
}

// Four positions in 32.32 fixed point, one sample's to a lane.
using Positions = uint64_t __attribute__((vector_size(32)));
using Words8 = uint16_t __attribute__((vector_size(16)));
using Offsets = uint32_t __attribute__((vector_size(16)));

// Four samples at positions (u, v), whose footprints lie inside the window and whose pixel
// offsets in the image fit 32 bits: the bytes of sampleTwo on each pair. Offsets and weights
// come out of the positions' lanes by shuffles, four at a time.
template <bool Wide>
KERNEL void sampleFourInside(Words& out, const Window& w, const Positions& u, const Positions& v) {
    using Lanes = uint32_t __attribute__((vector_size(32)));
    using Halfwords = uint16_t __attribute__((vector_size(32)));
    // Whole pixels: the upper half of each lane; the weight: bits 24 to 31, the upper byte of
    // the second 16-bit part.
    const Offsets x = __builtin_shufflevector((Lanes)u, (Lanes)u, 1, 3, 5, 7);
    const Offsets y = __builtin_shufflevector((Lanes)v, (Lanes)v, 1, 3, 5, 7);
    const Offsets at = y * static_cast<uint32_t>(w.stride) + x * 4;
    const Words8 f =
        __builtin_shufflevector((Halfwords)u, (Halfwords)v, 1, 5, 9, 13, 17, 21, 25, 29) >> 8;
    const Words8 g = 256 - f;
    // Lanes: the four 256 - f, then the four f.
    const Halves x8 = __builtin_shufflevector(g, f, 0, 1, 2, 3, 8, 9, 10, 11);
    const Halves y8 = __builtin_shufflevector(g, f, 4, 5, 6, 7, 12, 13, 14, 15);
    const uint8_t* top[4] = {w.base + at[0], w.base + at[1], w.base + at[2], w.base + at[3]};
    const std::size_t below = w.stride;
    auto two = [&](int a, const Words& wx, const Words& gy, const Words& fy2) {
        Words upper, lower;
        widen<Wide>(upper, (Bytes16)(Pairs{load8(top[a]), load8(top[a + 1])}));
        widen<Wide>(lower, (Bytes16)(Pairs{load8(top[a] + below), load8(top[a + 1] + below)}));
        const Words mixed = (upper * gy + lower * fy2 + 128) >> 8;
        return filterPairs(mixed, wx);
    };
    const Words wx01 =
        __builtin_shufflevector(x8, x8, 0, 0, 0, 0, 4, 4, 4, 4, 1, 1, 1, 1, 5, 5, 5, 5);
    const Words wx23 =
        __builtin_shufflevector(x8, x8, 2, 2, 2, 2, 6, 6, 6, 6, 3, 3, 3, 3, 7, 7, 7, 7);
    const Words gy01 =
        __builtin_shufflevector(y8, y8, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1);
    const Words fy01 =
        __builtin_shufflevector(y8, y8, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5);
    const Words gy23 =
        __builtin_shufflevector(y8, y8, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3);
    const Words fy23 =
        __builtin_shufflevector(y8, y8, 6, 6, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7);
    out = JOIN(two(0, wx01, gy01, fy01), two(2, wx23, gy23, fy23));
}

// The samples [from, to) of a line whose footprints all lie inside the window (maybe none). The
// positions move linearly, so these form one run: estimated, then settled by exact tests.
void interiorRun(const Window& w, int64_t u, int64_t v, int64_t du, int64_t dv, int count,
                 int& from, int& to) {
    const int64_t lu = int64_t(w.x0) << 32, hu = int64_t(w.x1 - 1) << 32;
    const int64_t lv = int64_t(w.y0) << 32, hv = int64_t(w.y1 - 1) << 32;
    auto inside = [&](int k) {
        const int64_t uk = u + k * du, vk = v + k * dv;
        return uk >= lu && uk < hu && vk >= lv && vk < hv;
    };
    // The inside is a box and the samples move along a line: both ends in it, all are.
    if (count > 0 && inside(0) && inside(count - 1)) {
        from = 0;
        to = count;
        return;
    }
    double lo = 0, hi = count - 1;
    auto limit = [&](int64_t start, int64_t step, int64_t l, int64_t h) {
        if (step == 0) {
            if (start < l || start >= h)
                hi = -1;
            return;
        }
        const double t1 = double(l - start) / double(step), t2 = double(h - start) / double(step);
        lo = std::max(lo, std::ceil(std::min(t1, t2)));
        hi = std::min(hi, std::floor(std::max(t1, t2)));
    };
    limit(u, du, lu, hu);
    limit(v, dv, lv, hv);
    from = 0;
    to = 0;
    if (!(hi >= lo))
        return;
    from = static_cast<int>(lo);
    to = static_cast<int>(hi) + 1;
    while (from < to && !inside(from))
        ++from;
    while (to > from && !inside(to - 1))
        --to;
}

// The first `count` (1 to 3) pixels of a four-pixel vector blended over dst: through a buffer,
// with fixed-size copies.
template <bool Wide>
KERNEL void blendPartOfFour(uint8_t* dst, int count, const Words& four, const Words* tint) {
    uint8_t buffer[16] = {};
    if (count & 2)
        std::memcpy(buffer, dst, 8);
    if (count & 1)
        std::memcpy(buffer + (count & 2) * 4, dst + (count & 2) * 4, 4);
    modulateAndBlend<Wide>(buffer, four, tint);
    if (count & 2)
        std::memcpy(dst, buffer, 8);
    if (count & 1)
        std::memcpy(dst + (count & 2) * 4, buffer + (count & 2) * 4, 4);
}

// Samples [0, count) of a line starting at (u, v), four at a time; the last one to three
// through a four-pixel buffer (the spare lanes repeat the last sample and are not written back).
template <bool Interior, bool Wide>
KERNEL void sampleRun(uint8_t* dst, int count, const Window& w, int imageWidth, int64_t u,
                      int64_t v, int64_t du, int64_t dv, const Words* tint) {
    // The vector offsets are 32 bits wide: images up to 4 GB.
    if (Interior && w.stride * static_cast<std::size_t>(w.y1) <= UINT32_MAX) {
        const uint64_t a = static_cast<uint64_t>(u), b = static_cast<uint64_t>(v);
        const uint64_t da = static_cast<uint64_t>(du), db = static_cast<uint64_t>(dv);
        Positions pu{a, a + da, a + 2 * da, a + 3 * da};
        Positions pv{b, b + db, b + 2 * db, b + 3 * db};
        const uint64_t da4 = 4 * da, db4 = 4 * db;
        int i = 0;
        for (; i + 4 <= count; i += 4, dst += 16) {
            Words four;
            sampleFourInside<Wide>(four, w, pu, pv);
            pu += da4;
            pv += db4;
            modulateAndBlend<Wide>(dst, four, tint);
        }
        if (const int rest = count - i) {
            const uint64_t last = static_cast<uint64_t>(rest - 1);
            const uint64_t k1 = std::min<uint64_t>(1, last), k2 = std::min<uint64_t>(2, last);
            pu = Positions{pu[0], pu[0] + k1 * da, pu[0] + k2 * da, pu[0] + last * da};
            pv = Positions{pv[0], pv[0] + k1 * db, pv[0] + k2 * db, pv[0] + last * db};
            Words four;
            sampleFourInside<Wide>(four, w, pu, pv);
            blendPartOfFour<Wide>(dst, rest, four, tint);
        }
        return;
    }
    auto at = [&](int64_t pu, int64_t pv) {
        if constexpr (Interior)
            return interiorFootprint(w, pu, pv);
        else
            return footprint(w, imageWidth, pu, pv);
    };
    int i = 0;
    for (; i + 4 <= count; i += 4, dst += 16) {
        const Footprint f0 = at(u, v), f1 = at(u + du, v + dv);
        const Footprint f2 = at(u + 2 * du, v + 2 * dv), f3 = at(u + 3 * du, v + 3 * dv);
        u += 4 * du;
        v += 4 * dv;
        modulateAndBlend<Wide>(dst, JOIN(sampleTwo<Wide>(f0, f1), sampleTwo<Wide>(f2, f3)), tint);
    }
    if (const int rest = count - i) {
        Footprint f[4];
        for (int k = 0; k < 4; ++k) {
            const int step = k < rest ? k : rest - 1;
            f[k] = at(u + step * du, v + step * dv);
        }
        const Words four = JOIN(sampleTwo<Wide>(f[0], f[1]), sampleTwo<Wide>(f[2], f[3]));
        blendPartOfFour<Wide>(dst, rest, four, tint);
    }
}

template <bool Wide>
KERNEL void vectorSampledLine(uint8_t* dst, int count, const Window& w, int64_t u, int64_t v,
                              int64_t du, int64_t dv, const uint32_t* factors) {
    const int imageWidth = static_cast<int>(w.stride / 4);
    if (imageWidth < 2 || count <= 0) {
        plainSampledLine(dst, count, w, u, v, du, dv, factors);
        return;
    }
    Words tint;
    if (factors)
        tint = WIDEN((Bytes16)(Factors{} + *factors));
    const Words* t = factors ? &tint : nullptr;
    // The edges of the shape clamp; the inside does not, and takes the short way.
    int from, to;
    interiorRun(w, u, v, du, dv, count, from, to);
    if (to <= from) {
        sampleRun<false, Wide>(dst, count, w, imageWidth, u, v, du, dv, t);
        return;
    }
    sampleRun<false, Wide>(dst, from, w, imageWidth, u, v, du, dv, t);
    sampleRun<true, Wide>(dst + from * 4, to - from, w, imageWidth, u + from * du, v + from * dv,
                          du, dv, t);
    sampleRun<false, Wide>(dst + to * 4, count - to, w, imageWidth, u + to * du, v + to * dv, du,
                           dv, t);
}

KERNEL void vectorLerpedRow(uint8_t* dst, const uint8_t* top, const uint8_t* bottom, int count,
                            uint32_t f, const uint32_t* factors) {
    Words tint;
    if (factors)
        tint = WIDEN((Bytes16)(Factors{} + *factors));
    const uint16_t wf = static_cast<uint16_t>(f), wg = static_cast<uint16_t>(256 - f);
    int i = 0;
    auto mix = [&](const uint8_t* t, const uint8_t* b, uint8_t* d) {
        const Words mixed = (WIDEN(load16(t)) * wg + WIDEN(load16(b)) * wf + 128) >> 8;
        modulateAndBlend(d, mixed, factors ? &tint : nullptr);
    };
    for (; i + 4 <= count; i += 4, dst += 16, top += 16, bottom += 16)
        mix(top, bottom, dst);
    // The last one to three pixels through four-pixel buffers.
    if (const std::size_t rest = static_cast<std::size_t>(count - i) * 4) {
        uint8_t t[16] = {}, b[16] = {}, d[16] = {};
        std::memcpy(t, top, rest);
        std::memcpy(b, bottom, rest);
        std::memcpy(d, dst, rest);
        mix(t, b, d);
        std::memcpy(dst, d, rest);
    }
}

// Four taps from i on of one source row, filtered horizontally, in 16-bit lanes: the values
// vectorResampleRow stores.
// The pairs that four taps from i on read, two to a vector.
struct FourPairs {
    Pairs p01, p23;
};
KERNEL FourPairs fourPairs(const uint8_t* source, const int32_t* left, std::size_t i) {
    return {Pairs{load8(source + left[i] * 4), load8(source + left[i + 1] * 4)},
            Pairs{load8(source + left[i + 2] * 4), load8(source + left[i + 3] * 4)}};
}
KERNEL void filterFour(Words& out, const FourPairs& pairs, const uint64_t* weights, std::size_t i) {
    Words w01, w23;
    std::memcpy(&w01, weights + 2 * i, 32);
    std::memcpy(&w23, weights + 2 * i + 4, 32);
    out = JOIN(filterPairs(WIDEN((Bytes16)pairs.p01), w01),
               filterPairs(WIDEN((Bytes16)pairs.p23), w23));
}
KERNEL void resampleFour(Words& out, const uint8_t* source, const int32_t* left,
                         const uint64_t* weights, std::size_t i) {
    filterFour(out, fourPairs(source, left, i), weights, i);
}

// The four taps from i on, the spare ones (past `to`) repeating the last: what the last one to
// three pixels of a run are filtered through, in four-pixel buffers.
struct LastTaps {
    int32_t left[4];
    uint64_t weights[8];
};
KERNEL LastTaps lastTaps(const ColumnTaps& taps, std::size_t i, std::size_t to) {
    LastTaps t;
    for (std::size_t k = 0; k < 4; ++k) {
        const std::size_t at = std::min(i + k, to - 1);
        t.left[k] = taps.left[at];
        t.weights[2 * k] = taps.weights[2 * at];
        t.weights[2 * k + 1] = taps.weights[2 * at + 1];
    }
    return t;
}

KERNEL void vectorResampleRow(uint8_t* out, const uint8_t* source, const ColumnTaps& taps,
                              std::size_t from, std::size_t to) {
    if (!taps.pairs) {
        resampleRowReference(out, source, taps, from, to);
        return;
    }
    const int32_t* left = taps.left.data();
    const uint64_t* weights = taps.weights.data();
    std::size_t i = from;
    for (; i + 4 <= to; i += 4) {
        Words px;
        resampleFour(px, source, left, weights, i);
        const Bytes16 bytes = NARROW(px);
        std::memcpy(out + i * 4, &bytes, 16);
    }
    // The plain way for the last one to three: cheaper here than four-pixel buffers (measured).
    resampleRowReference(out, source, taps, i, to);
}

// Stores of 32 bytes where the target has them (a frame-sized fill is bound by its stores).
KERNEL void vectorFillRow(uint8_t* dst, int count, uint32_t px) {
    using Eight = uint32_t __attribute__((vector_size(32)));
    const Eight eight = Eight{} + px;
    int i = 0;
    for (; i + 16 <= count; i += 16, dst += 64) {
        std::memcpy(dst, &eight, 32);
        std::memcpy(dst + 32, &eight, 32);
    }
    for (; i + 4 <= count; i += 4, dst += 16)
        std::memcpy(dst, &eight, 16);
    for (; i < count; ++i, dst += 4)
        std::memcpy(dst, &eight, 4);
}

// The four-pixel steps of vectorResampledRows: both rows mixed (Mix), or the upper one alone
// (a weight of 0 on the lower one); tinted or not. Returns where the steps stopped.
template <bool Mix, bool Tinted>
KERNEL std::size_t resampledRowsBody(uint8_t* dst, const uint8_t* top, const uint8_t* bottom,
                                     const ColumnTaps& taps, std::size_t i, std::size_t to,
                                     uint32_t f, const Words& tint) {
    const uint16_t wf = static_cast<uint16_t>(f), wg = static_cast<uint16_t>(256 - f);
    const int32_t* left = taps.left.data();
    const uint64_t* weights = taps.weights.data();
    for (; i + 4 <= to; i += 4) {
        const FourPairs upperPairs = fourPairs(top, left, i);
        FourPairs lowerPairs;
        if constexpr (Mix)
            lowerPairs = fourPairs(bottom, left, i);
        // Footprints that all weigh one pixel give it, whatever the weights: the stretches of
        // a flat or clear part that tiles of mixed pixels cover need no arithmetic.
        const uint64_t first = upperPairs.p01[0];
        if (static_cast<uint32_t>(first) == static_cast<uint32_t>(first >> 32)) {
            const Pairs one = Pairs{} + first;
            Pairs differ = (upperPairs.p01 ^ one) | (upperPairs.p23 ^ one);
            if constexpr (Mix)
                differ |= (lowerPairs.p01 ^ one) | (lowerPairs.p23 ^ one);
            if ((differ[0] | differ[1]) == 0) {
                const Words same = WIDEN((Bytes16)one);
                modulateAndBlend(dst + i * 4, same, Tinted ? &tint : nullptr);
                continue;
            }
        }
        Words upper;
        filterFour(upper, upperPairs, weights, i);
        if constexpr (Mix) {
            Words lower;
            filterFour(lower, lowerPairs, weights, i);
            upper = (upper * wg + lower * wf + 128) >> 8;
        }
        modulateAndBlend(dst + i * 4, upper, Tinted ? &tint : nullptr);
    }
    return i;
}

KERNEL void vectorResampledRows(uint8_t* dst, const uint8_t* top, const uint8_t* bottom,
                                const ColumnTaps& taps, std::size_t from, std::size_t to,
                                uint32_t f, const uint32_t* factors) {
    Words tint{};
    if (factors)
        tint = WIDEN((Bytes16)(Factors{} + *factors));
    const Words* t = factors ? &tint : nullptr;
    std::size_t i;
    if (f == 0)
        i = factors ? resampledRowsBody<false, true>(dst, top, bottom, taps, from, to, f, tint)
                    : resampledRowsBody<false, false>(dst, top, bottom, taps, from, to, f, tint);
    else
        i = factors ? resampledRowsBody<true, true>(dst, top, bottom, taps, from, to, f, tint)
                    : resampledRowsBody<true, false>(dst, top, bottom, taps, from, to, f, tint);
    // The last one to three pixels through four-pixel buffers: the taps of the spare lanes repeat
    // the last one (reading only what it reads), and the spare pixels are not written back.
    if (const std::size_t rest = to - i) {
        const LastTaps last = lastTaps(taps, i, to);
        uint8_t d[16] = {};
        std::memcpy(d, dst + i * 4, rest * 4);
        Words upper, lower;
        resampleFour(upper, top, last.left, last.weights, 0);
        resampleFour(lower, bottom, last.left, last.weights, 0);
        const uint16_t wf = static_cast<uint16_t>(f), wg = static_cast<uint16_t>(256 - f);
        modulateAndBlend(d, (upper * wg + lower * wf + 128) >> 8, t);
        std::memcpy(dst + i * 4, d, rest * 4);
    }
}

// The baseline build of the kernels.
void baseSampledLine(uint8_t* dst, int count, const Window& w, int64_t u, int64_t v, int64_t du,
                     int64_t dv, const uint32_t* factors) {
    vectorSampledLine<false>(dst, count, w, u, v, du, dv, factors);
}
void baseLerpedRow(uint8_t* dst, const uint8_t* top, const uint8_t* bottom, int count, uint32_t f,
                   const uint32_t* factors) {
    vectorLerpedRow(dst, top, bottom, count, f, factors);
}
void baseResampleRow(uint8_t* out, const uint8_t* source, const ColumnTaps& taps, std::size_t from,
                     std::size_t to) {
    vectorResampleRow(out, source, taps, from, to);
}
void baseFillRow(uint8_t* dst, int count, uint32_t px) {
    vectorFillRow(dst, count, px);
}
void baseResampledRows(uint8_t* dst, const uint8_t* top, const uint8_t* bottom,
                       const ColumnTaps& taps, std::size_t from, std::size_t to, uint32_t f,
                       const uint32_t* factors) {
    vectorResampledRows(dst, top, bottom, taps, from, to, f, factors);
}
const RowKernels kBase{baseSampledLine, baseLerpedRow, baseResampleRow, baseFillRow,
                       baseResampledRows};

#if defined(__x86_64__) || defined(__i386__)
#define HUEMIND_AVX2_KERNELS 1
// The same kernels, compiled for AVX2: a 32-byte vector is one register.
__attribute__((target("avx2"))) void avx2SampledLine(uint8_t* dst, int count, const Window& w,
                                                     int64_t u, int64_t v, int64_t du, int64_t dv,
                                                     const uint32_t* factors) {
    vectorSampledLine<true>(dst, count, w, u, v, du, dv, factors);
}
__attribute__((target("avx2"))) void avx2LerpedRow(uint8_t* dst, const uint8_t* top,
                                                   const uint8_t* bottom, int count, uint32_t f,
                                                   const uint32_t* factors) {
    vectorLerpedRow(dst, top, bottom, count, f, factors);
}
__attribute__((target("avx2"))) void avx2ResampleRow(uint8_t* out, const uint8_t* source,
                                                     const ColumnTaps& taps, std::size_t from,
                                                     std::size_t to) {
    vectorResampleRow(out, source, taps, from, to);
}
__attribute__((target("avx2"))) void avx2FillRow(uint8_t* dst, int count, uint32_t px) {
    vectorFillRow(dst, count, px);
}
__attribute__((target("avx2"))) void
avx2ResampledRows(uint8_t* dst, const uint8_t* top, const uint8_t* bottom, const ColumnTaps& taps,
                  std::size_t from, std::size_t to, uint32_t f, const uint32_t* factors) {
    vectorResampledRows(dst, top, bottom, taps, from, to, f, factors);
}
const RowKernels kAvx2{avx2SampledLine, avx2LerpedRow, avx2ResampleRow, avx2FillRow,
                       avx2ResampledRows};

bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

#endif // HUEMIND_PIXEL_VECTORS

} // namespace

const RowKernels& rowKernels() {
#ifdef HUEMIND_AVX2_KERNELS
    if (hasAvx2())
        return kAvx2;
#endif
#ifdef HUEMIND_PIXEL_VECTORS
    return kBase;
#else
    return kPlain;
#endif
}

void fillRow(uint8_t* dst, int count, uint32_t px) {
    rowKernels().fillRow(dst, count, px);
}

std::vector<NamedKernels> everyRowKernels() {
    std::vector<NamedKernels> all{{"plain", &kPlain}};
#ifdef HUEMIND_PIXEL_VECTORS
    all.push_back({"baseline vectors", &kBase});
#endif
#ifdef HUEMIND_AVX2_KERNELS
    if (hasAvx2())
        all.push_back({"avx2", &kAvx2});
#endif
    return all;
}

} // namespace engine::pixel
