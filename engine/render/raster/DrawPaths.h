#pragma once
// The ways Canvas::drawImage fills the covered pixels, one per kind of transform, and what they
// share. All produce the bytes of the reference (drawGeneralReference: every covered pixel
// filtered on its own, the plain way), except the axis-aligned one, which filters separably
// (within one step of it).

#include "engine/render/Canvas.h"
#include "engine/render/raster/Coverage.h"
#include "engine/render/raster/RowKernels.h"
#include "engine/render/raster/Sampling.h"
#include "engine/render/tiles/AlphaTiles.h"

#include <algorithm>
#include <cstdint>

namespace engine::raster {

struct Source {
    pixel::Window window; // the visible part of the source rectangle: filtering clamps to it
    int originX, originY; // the source rectangle's top-left corner in image pixels
    const WindowTiles* tiles = nullptr; // where the window is clear; null: nowhere known
};

// std::llround (halves away from zero) for finite |v| < 2^62, without the library call: drawn
// rows take two each.
inline int64_t roundToInteger(double v) {
    int64_t i = static_cast<int64_t>(v); // towards zero; exact below 2^53, and v is whole above
    const double rest = v - static_cast<double>(i); // exact
    i += (rest >= 0.5) - (rest <= -0.5);
    return i;
}

// A source-rectangle coordinate as an image pixel position (pixel centres at integers), fixed
// point, biased so that truncating to the weight's precision rounds.
inline int64_t toFixed(double rectCoordinate, int origin) {
    return roundToInteger((rectCoordinate + origin - 0.5) * pixel::kFixedOne) +
           pixel::kRoundToWeight;
}
int64_t stepToFixed(double step);

// The canvas's pending clear as a draw finds it, finished row by row: each draw path calls
// fill(y) before it writes canvas row y, which clears that row across the clear's whole area if
// it is in the area and not cleared yet. The clear's writes stay whole rows, and the draw finds
// the row in the cache instead of fetching back what a clear of the whole frame wrote long
// before; the rows no draw reaches are cleared when the canvas finishes the clear.
struct RowClear {
    PixelRect area;
    uint32_t colour;
    uint8_t* cleared; // per row of the area: 1 once cleared
    int* clearedCount;
    void fill(const CanvasRows& target, int y) const {
        const int i = y - area.y;
        if (i < 0 || i >= area.height || cleared[i])
            return;
        cleared[i] = 1;
        ++*clearedCount;
        pixel::fillRow(target.row(y) + static_cast<std::size_t>(area.x) * 4, area.width, colour);
    }
};

// The source pixels worth asking for ahead of a draw that reads columns [x0, x1) of its window:
// cut to the visible tiles' box when that is known, since clear tiles are never read.
struct ReadBox {
    int x0, x1, y0, y1;
};
inline ReadBox readBox(const Source& s, int x0, int x1) {
    if (!s.tiles)
        return {x0, x1, s.window.y0, s.window.y1};
    return {std::max(x0, s.tiles->boxX0), std::min(x1, s.tiles->boxX1), s.tiles->boxY0,
            s.tiles->boxY1};
}

// How many rows ahead of the one being drawn its source rows are asked for (prefetchRow).
constexpr int kPrefetchRows = 4;

// Asks for the cache lines of source pixels [from, to) of image row `y`, some rows before they
// are read. A draw reads short stretches of each row (the runs between clear and flat tiles),
// where the processor's prefetchers start afresh on every row: unasked, a cold copy waits on
// memory for most of each row (E1 of bench/game_vs_peer, 960 x 640: 220 -> 145 us cold, when
// frames lay in the sheet's rows; with each frame's rows one after another, the 23 figures at
// 960 x 640 still take 11 % longer without). Asked for as
// read once (no temporal locality): the lines then displace less of what the cache holds, the
// target rows the frame's clear has just written among them (E1 165 -> 145 us against the
// plain hint).
// Always inlined: GCC takes a function whose only effect is __builtin_prefetch for one without
// effects, and drops the calls of it that it does not inline.
[[gnu::always_inline]] inline void prefetchRow(const pixel::Window& w, int y, int from, int to) {
    if (to <= from)
        return;
    const uint8_t* at = w.row(y) + static_cast<std::size_t>(from) * 4;
    const uint8_t* end = at + static_cast<std::size_t>(to - from) * 4;
    // From the cache line holding the first pixel, a line at a time.
    for (at -= reinterpret_cast<std::uintptr_t>(at) & 63; at < end; at += 64)
        __builtin_prefetch(at, 0, 0);
}

// How many rows ahead a copy touches the pages of its source rows (touchRowPages).
constexpr int kPageAheadRows = 24;

// Asks for the first and the last line of source pixels [from, to) of image row `y`, well before
// the row is asked for whole: what a cold copy waits on longest is the first touch of each new
// page of its source (the walk to find it), and walks begun early run alongside the copy (E1 of
// bench/game_vs_peer, 960 x 640: 149 -> 132 us cold, H4 214 -> 183, when each row of a frame
// lay on pages of its own in the sheet; 2 % over the 23 figures with the frames cut out).
[[gnu::always_inline]] inline void touchRowPages(const pixel::Window& w, int y, int from, int to) {
    if (to <= from)
        return;
    __builtin_prefetch(w.row(y) + static_cast<std::size_t>(from) * 4, 0, 0);
    __builtin_prefetch(w.row(y) + static_cast<std::size_t>(to - 1) * 4, 0, 0);
}

// Blends a sampled row, modulated on the way when `modulate` is set.
void finishRow(uint8_t* dst, const uint8_t* row, int count, const uint32_t* modulate);
// One source pixel, modulated when asked, over `count` canvas pixels: the bytes that filtering
// equal pixels and blending them give (for samples on a flat tile).
void blendFlat(uint8_t* dst, int count, uint32_t value, const uint32_t* modulate);

// Axis-aligned maps: the covered `area`, filtered separably, skipping clear source tiles.
// `rowShortcuts` off resamples every source row into a buffer before mixing, even where a row
// could be read in place or resampled and mixed in one pass: what the shortcuts are checked
// against.
// `clear`, when set, fills each canvas row the draw covers before it is drawn on (RowClear).
void drawAxisAligned(const CanvasRows& target, const Coverage& cov, PixelRect area, const Source& s,
                     const uint32_t* modulate, bool rowShortcuts = true,
                     const RowClear* clear = nullptr);

// Any affine map, skipping clear source tiles; rows that land on pixel centres (turns by
// multiples of 90 degrees, mirrors) are copied instead of filtered. `clear` as drawAxisAligned's.
void drawGeneral(const CanvasRows& target, const Coverage& cov, const Source& s,
                 const uint32_t* modulate, const RowClear* clear = nullptr);
// The reference: every covered pixel filtered, no shortcut. Kept plain so that it stays obviously
// right; the tests hold every faster path to its bytes.
void drawGeneralReference(const CanvasRows& target, const Coverage& cov, const Source& s,
                          const uint32_t* modulate);

// What Canvas::drawImage draws, always through drawGeneralReference: what the shortcuts are
// checked against.
void drawImageReference(Canvas& canvas, const Image& image, PixelRect src,
                        const Affine& canvasFromSource, Modulate modulate = {});

// What Canvas::drawImage draws for an axis-aligned map, with drawAxisAligned's row shortcuts
// off (nothing for other maps).
void drawAxisAlignedReference(Canvas& canvas, const Image& image, PixelRect src,
                              const Affine& canvasFromSource, Modulate modulate = {});

} // namespace engine::raster
