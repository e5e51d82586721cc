#pragma once
// Where in a source window bilinear filtering needs no arithmetic. A sample reads the 2 x 2
// pixels of its footprint (its pixel and the next on both axes, clamped to the window); when the
// four are equal, filtering gives that pixel, and when all four are clear it adds nothing. Such a
// footprint is "known". Two footprints that touch (also diagonally) share a pixel, so a connected
// patch of known ones all give the same pixel, or all nothing.
//
// The map sorts footprint positions into those filled (known, and at least kFilledFrom from any
// that is not) and those filtered (the rest: a thin strip of known ones between two soft edges
// costs more to fill on its own than to filter). Each holds its chessboard distance d to the
// nearest position of the other kind, or, for a filled one, to the nearest unknown one. Samples
// move along a line by at most a pixel a step on each axis, so from a sample at distance d the
// next samples stay inside that square around it for as long as they move less than d - 1
// pixels: turned draws fill runs of known footprints at once, filter the others without looking
// each up, and so filter only near the soft edges of a shape.
//
// Positions beyond the window clamp to its edge, as filtering does: a footprint there reads what
// the nearest one on the edge reads, and the distances hold for them too (clamping a point
// towards the window never moves it further from a point inside).

#include "engine/render/raster/Sampling.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine::raster {

class KnownFootprints {
public:
    // Windows larger than this get no map (its bytes would outweigh what it saves).
    static constexpr std::size_t kMaxArea = std::size_t(1) << 22;

    // The map of `window`'s footprints; empty when the window is too large.
    explicit KnownFootprints(const pixel::Window& window);

    bool empty() const { return entry_.empty(); }
    // Positions are whole pixels; the map's first is (x0, y0), the last (x0 + width - 1, ...).
    int x0() const { return x0_; }
    int y0() const { return y0_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // One entry per position, row by row: its code in the low byte, and for a filled one the
    // index of the pixel it gives in the high byte (see shade).
    const uint16_t* entries() const { return entry_.data(); }
    static int codeOf(uint16_t entry) { return entry & 255; }
    static int shadeOf(uint16_t entry) { return entry >> 8; }
    // A filled position at distance d is 127 + d, a filtered one, d; both saturate.
    static constexpr int kKnown = 128;
    static constexpr int kFilledFrom = 3;
    static int distanceOf(int code) { return code >= kKnown ? code - (kKnown - 1) : code; }
    // The pixel of a shade: 0 gives nothing, kReadPixel that the pixel must be read (a window
    // with more shades than an entry can name); the rest are kept here, so that fills need not
    // read the source.
    static constexpr int kReadPixel = 255;
    uint32_t shade(int index) const { return shades_[static_cast<std::size_t>(index)]; }

private:
    void distances(const std::vector<uint8_t>& isKnown, uint8_t kind, uint8_t cap,
                   std::vector<uint8_t>& out) const;

    int x0_ = 0, y0_ = 0;        // the first position: the window's top-left pixel less one
    int width_ = 0, height_ = 0; // positions: one more than the window's pixels, each way
    std::vector<uint16_t> entry_;
    std::vector<uint32_t> shades_; // shade 0 is nothing
};

} // namespace engine::raster
