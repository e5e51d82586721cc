#pragma once
// Bilinear filtering of premultiplied RGBA. Source positions are 32.32 fixed point with pixel
// centres at integers; filter weights keep 8 bits. Each filtering direction rounds once, so a
// sample is within one step of the exact bilinear value and exact wherever a weight is 0.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::pixel {

constexpr double kFixedOne = 4294967296.0;
// Added to a position so that truncating it to the weight's precision rounds to nearest.
constexpr int64_t kRoundToWeight = int64_t(1) << 23;

struct Tap {
    int i0, i1; // neighbouring pixel indices, clamped to [lo, hi)
    uint32_t f; // weight of i1 in 1/256
};

inline Tap tap(int64_t fixed, int lo, int hi) {
    int64_t i = fixed >> 32;
    uint32_t f = static_cast<uint32_t>(fixed >> 24) & 255;
    int i0 = static_cast<int>(i < lo ? lo : i > hi - 1 ? hi - 1 : i);
    int i1 = static_cast<int>(i + 1 < lo ? lo : i + 1 > hi - 1 ? hi - 1 : i + 1);
    return {i0, i1, f};
}

// The pixels that filtering may read: the rectangle [x0, x1) x [y0, y1) of an image.
struct Window {
    const uint8_t* base;
    std::size_t stride; // bytes per image row
    int x0, y0, x1, y1;
    const uint8_t* row(int y) const { return base + static_cast<std::size_t>(y) * stride; }
};

// Bilinear samples at `count` points along a line: point i is (u + i du, v + i dv).
void sampleLine(uint8_t* out, int count, const Window& window, int64_t u, int64_t v, int64_t du,
                int64_t dv);

// The taps of a horizontal resampling, one entry per output pixel. Each tap reads two
// neighbouring pixels, left and left + 1, so that one 8-byte load fetches both: a tap clamped to
// one pixel becomes a weight of 0 on its right neighbour, or of 256 on it from its left one. The
// weights are repeated in four 16-bit lanes, left then right, so that a tap's weights load as
// one vector.
struct ColumnTaps {
    std::vector<int32_t> left;     // source pixel indices; the right one is left + 1
    std::vector<uint64_t> weights; // per tap: 256 - f in four lanes, then f in four lanes
    bool pairs = true; // false for a source one pixel wide: then right == left, weight 0

    // `imageWidth`: the width of the image the taps read, which a tap may read past the window.
    void resize(std::size_t count);
    void set(std::size_t i, Tap t, int imageWidth);
    std::size_t size() const { return left.size(); }
    uint32_t rightWeight(std::size_t i) const {
        return static_cast<uint32_t>(weights[2 * i + 1] & 0xFFFF);
    }
    int32_t right(std::size_t i) const { return pairs ? left[i] + 1 : left[i]; }
    // The leftmost pixel that the tap weighs (as tap() gives it: its i0).
    int32_t firstWeighed(std::size_t i) const { return left[i] + (rightWeight(i) == 256); }
};

// Resamples one source row through taps [from, to), into out[from, to) (pixels): the plain
// loop; rowKernels().resampleRow gives the same bytes faster.
void resampleRowReference(uint8_t* out, const uint8_t* source, const ColumnTaps& taps,
                          std::size_t from, std::size_t to);

// out = (top * (256 - f) + bottom * f) / 256, rounded, byte by byte.
void lerpBytes(uint8_t* out, const uint8_t* top, const uint8_t* bottom, int bytes, uint32_t f);

} // namespace engine::pixel
