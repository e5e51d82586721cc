#pragma once
// Which runs of a canvas row's samples may read a visible source pixel, from the tiles of the
// source window (see WindowTiles). The draws filter and blend only those runs: a sample whose
// whole filter footprint is clear has alpha 0 and adds nothing.

#include "engine/render/tiles/AlphaTiles.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace engine::raster {

// Samples per visibility test, at most: few enough to follow a shape's outline, enough that the
// test costs little next to filtering.
inline constexpr int kChunk = 16;

// One source coordinate along a canvas row: sample k sits at start + k * step, and filtering
// clamps its pixel indices to [lo, hi).
struct SampleAxis {
    int64_t start, step;
    int lo, hi;
    int64_t at(int k) const { return start + k * step; }
    // The pixel of sample k, or the one `next` after it, as filtering clamps them.
    int index(int k, int next = 0) const {
        return static_cast<int>(std::clamp<int64_t>((at(k) >> 32) + next, lo, hi - 1));
    }
};

// Narrows [from, to) to the samples whose footprints meet the visible tiles' bounding box. The
// samples move linearly, so these form one run: estimated, then settled by exact tests.
void clipToBox(const WindowTiles& t, const SampleAxis& u, const SampleAxis& v, int& from, int& to);

// What samples [first, last] of a row may read. They lie on the segment between the two, so their
// footprints lie in its box, widened by the right and lower neighbour and clamped as filtering
// clamps: at most 2 x 2 tiles for a chunk of visibleRuns. Clear when all of those
// tiles are; flat with `value` when all are flat with that value.
enum class Reads { Clear, Filtered, Flat };
inline Reads whatSamplesRead(const WindowTiles& t, const SampleAxis& u, const SampleAxis& v,
                             int first, int last, uint32_t& value) {
    auto range = [](const SampleAxis& a, int first, int last, int& lo, int& hi) {
        const int64_t p = a.at(first) >> 32, q = a.at(last) >> 32;
        lo = static_cast<int>(std::clamp<int64_t>(std::min(p, q), a.lo, a.hi - 1));
        hi = static_cast<int>(std::clamp<int64_t>(std::max(p, q) + 1, a.lo, a.hi - 1));
    };
    int x0, x1, y0, y1;
    range(u, first, last, x0, x1);
    range(v, first, last, y0, y1);
    constexpr int kShift = AlphaTiles::kShift;
    const std::size_t c0 = static_cast<std::size_t>((x0 >> kShift) - t.tileX0);
    const std::size_t c1 = static_cast<std::size_t>((x1 >> kShift) - t.tileX0);
    const std::size_t r0 = static_cast<std::size_t>((y0 >> kShift) - t.tileY0) * t.columns;
    const std::size_t r1 = static_cast<std::size_t>((y1 >> kShift) - t.tileY0) * t.columns;
    const uint8_t* visible = t.visible.data();
    if (!(visible[r0 + c0] | visible[r0 + c1] | visible[r1 + c0] | visible[r1 + c1]))
        return Reads::Clear;
    if (!t.anyFlat)
        return Reads::Filtered;
    const uint8_t* flat = t.flat.data();
    const uint32_t* values = t.flatValue.data();
    value = values[r0 + c0];
    return flat[r0 + c0] & flat[r0 + c1] & flat[r1 + c0] & flat[r1 + c1] &&
                   values[r0 + c1] == value && values[r1 + c0] == value && values[r1 + c1] == value
               ? Reads::Flat
               : Reads::Filtered;
}

// Calls draw(begin, end) for the runs of samples [from, to) that may read a visible pixel,
// testing them a chunk at a time, and fill(begin, end, value) instead for chunks whose footprints
// weigh only flat tiles of that value.
template <class Draw, class Fill>
void visibleRuns(const WindowTiles& t, const SampleAxis& u, const SampleAxis& v, int from, int to,
                 Draw&& draw, Fill&& fill) {
    constexpr int64_t kTile = int64_t(1) << (32 + AlphaTiles::kShift);
    const int64_t stride = std::max(std::abs(u.step), std::abs(v.step));
    // From a chunk's first sample to its last the position moves at most a tile less a pixel,
    // so their pixels differ by at most that, and the box with its neighbours spans two tiles.
    constexpr int64_t kPixel = int64_t(1) << 32;
    const int chunk = static_cast<int>(
        std::clamp<int64_t>((kTile - kPixel) / std::max<int64_t>(stride, 1) + 1, 1, kChunk));
    // The run being gathered: its first sample, and what it reads.
    Reads kind = Reads::Clear;
    int runFrom = 0;
    uint32_t runValue = 0;
    auto end = [&](int k) {
        if (kind == Reads::Filtered)
            draw(runFrom, k);
        else if (kind == Reads::Flat)
            fill(runFrom, k, runValue);
    };
    for (int k = from; k < to; k += chunk) {
        uint32_t value = 0;
        const Reads now = whatSamplesRead(t, u, v, k, std::min(k + chunk, to) - 1, value);
        if (now != kind || (now == Reads::Flat && value != runValue)) {
            end(k);
            kind = now;
            runFrom = k;
            runValue = value;
        }
    }
    end(to);
}

// For a row on pixel centres moving one pixel a sample along a source row or column: calls
// draw(begin, end) for the runs of samples [from, to) whose pixel lies in a visible tile, one
// tile at a time. A sample on a centre reads its own pixel only (the other weights are 0).
template <class Draw>
void visibleRunsOnCentres(const WindowTiles& t, int x0, int y0, int stepX, int stepY, int from,
                          int to, Draw&& draw) {
    constexpr int kShift = AlphaTiles::kShift, kMask = AlphaTiles::kSize - 1;
    const bool alongX = stepX != 0;
    const int step = alongX ? stepX : stepY;
    int runFrom = -1;
    for (int k = from; k < to;) {
        const int x = x0 + k * stepX, y = y0 + k * stepY;
        const int moving = alongX ? x : y;
        const int inTile = step > 0 ? AlphaTiles::kSize - (moving & kMask) : (moving & kMask) + 1;
        const std::size_t cell = static_cast<std::size_t>((y >> kShift) - t.tileY0) * t.columns +
                                 ((x >> kShift) - t.tileX0);
        if (t.visible[cell]) {
            if (runFrom < 0)
                runFrom = k;
        } else if (runFrom >= 0) {
            draw(runFrom, k);
            runFrom = -1;
        }
        k += inTile;
    }
    if (runFrom >= 0)
        draw(runFrom, to);
}

// Calls draw(begin, end) for each run of pixels of [x0, x1) in image row y (all inside the
// window) that lies in visible tiles, where an unscaled copy reads, and fill(begin, end, value)
// instead for runs on flat tiles of that value.
template <class Draw, class Fill>
void visibleRunsInRow(const WindowTiles& t, int y, int x0, int x1, Draw&& draw, Fill&& fill) {
    if (y < t.boxY0 || y >= t.boxY1)
        return;
    x0 = std::max(x0, t.boxX0);
    x1 = std::min(x1, t.boxX1);
    enum class Kind { None, Copied, Flat };
    Kind kind = Kind::None;
    int runFrom = 0;
    uint32_t runValue = 0;
    auto end = [&](int x) {
        if (kind == Kind::Copied)
            draw(runFrom, x);
        else if (kind == Kind::Flat)
            fill(runFrom, x, runValue);
    };
    for (int x = x0; x < x1;) {
        const int tileEnd = ((x >> AlphaTiles::kShift) + 1) << AlphaTiles::kShift;
        const std::size_t cell = t.cell(x, y);
        const Kind now = !t.visible[cell] ? Kind::None : t.flat[cell] ? Kind::Flat : Kind::Copied;
        const uint32_t value = now == Kind::Flat ? t.flatValue[cell] : 0;
        if (now != kind || (now == Kind::Flat && value != runValue)) {
            end(x);
            kind = now;
            runFrom = x;
            runValue = value;
        }
        x = tileEnd;
    }
    end(x1);
}

} // namespace engine::raster
