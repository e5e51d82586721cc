// Canvas::drawImage for any affine map: per pixel bilinear filtering, stepping the source
// position in fixed point. Shortcuts keep the bytes of the plain loop: samples whose footprint
// is known to give one pixel are filled with it, and those known to give nothing skipped
// (KnownFootprints.h; without that map, runs over clear or flat tiles); a row whose every sample
// lands on a pixel centre (a turn by a multiple of 90 degrees, a mirror) is a pure permutation
// of source pixels, so it is gathered instead of filtered.

#include "engine/render/raster/DrawPaths.h"
#include "engine/render/raster/PixelMath.h"
#include "engine/render/raster/PixelRows.h"
#include "engine/render/raster/RowKernels.h"
#include "engine/render/tiles/KnownFootprints.h"
#include "engine/render/tiles/VisibleRuns.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace engine::raster {

namespace {

constexpr int64_t kOne = int64_t(1) << 32;        // one pixel in fixed point
constexpr int64_t kWeightStep = int64_t(1) << 24; // below this fraction a filter weight is 0

std::vector<uint8_t>& scratchRow() {
    thread_local std::vector<uint8_t> row;
    return row;
}

// Whether each of the first `count` samples lands on a pixel centre (filter weight 0) inside
// [lo, hi); if so, the first one's pixel and the whole-pixel step between samples.
bool onCentres(const SampleAxis& a, int count, int& first, int& step) {
    const int64_t whole = (a.step + kOne / 2) >> 32; // the nearest whole step
    const int64_t drift = a.step - whole * kOne;
    if (count > 1 && (drift >= kWeightStep || drift <= -kWeightStep))
        return false;
    const int64_t base = a.start >> 32;
    const int64_t fractionFirst = a.start - base * kOne;
    const int64_t fractionLast = fractionFirst + (count - 1) * drift;
    // The fraction moves linearly, so inside [0, kWeightStep) at both ends means throughout.
    if (fractionFirst >= kWeightStep || fractionLast < 0 || fractionLast >= kWeightStep)
        return false;
    const int64_t last = base + (count - 1) * whole;
    if (std::min(base, last) < a.lo || std::max(base, last) >= a.hi)
        return false;
    first = static_cast<int>(base);
    step = static_cast<int>(whole);
    return true;
}

// Copies `count` source pixels, starting at (x, y) and stepping by (stepX, stepY).
void gatherPixels(uint8_t* out, int count, const pixel::Window& w, int x, int y, int stepX,
                  int stepY) {
    const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(w.stride);
    const std::ptrdiff_t step = stepY * stride + stepX * 4;
    std::ptrdiff_t at = y * stride + static_cast<std::ptrdiff_t>(x) * 4;
    for (int i = 0; i < count; ++i, out += 4, at += step)
        std::memcpy(out, w.base + at, 4);
}

// How many samples from one on a footprint at distance d from the other kind (see
// KnownFootprints) on lie on footprints of its kind: itself and every next one j with
// j * step < (d - 1) pixels, where step is the larger move per sample of the two axes (then
// neither axis moves far enough to leave the square around it). Indexed by the map's codes.
struct Reach {
    int samples[256];

    Reach(int64_t stepU, int64_t stepV) {
        constexpr int64_t kMost = int64_t(1) << 24;
        const int64_t step = std::max(std::abs(stepU), std::abs(stepV));
        const double perPixel = step ? 4294967296.0 / double(step) : 0;
        samples[0] = 1;
        for (int code = 1; code < 256; ++code) {
            const int64_t pixels = KnownFootprints::distanceOf(code) - 1;
            const int64_t limit = pixels << 32;
            int64_t j = kMost;
            if (step && double(pixels) * perPixel < double(kMost)) {
                // The estimate is at most one off either way: settle it exactly.
                j = static_cast<int64_t>(double(pixels) * perPixel);
                if (j * step >= limit)
                    --j;
                else if ((j + 1) * step < limit)
                    ++j;
            }
            samples[code] = static_cast<int>(1 + std::max<int64_t>(j, 0));
        }
    }
};

// Known runs shorter than this inside filtered ones are filtered too (the bytes are the same, and
// a run of its own costs more than it saves).
constexpr int kShortKnown = 3;

// Splits samples [from, to) of a row by what their footprints read: filter(begin, end) for those
// that must be filtered, fill(begin, end, value) for runs that all give pixel `value`; runs that
// give nothing are left out.
template <class Filter, class Fill>
void knownRuns(const KnownFootprints& known, const Reach& reach, const pixel::Window& w,
               const SampleAxis& u, const SampleAxis& v, int from, int to, Filter&& filter,
               Fill&& fill) {
    const uint16_t* entries = known.entries();
    const int64_t mapX = known.x0(), mapY = known.y0();
    const uint64_t lastX = static_cast<uint64_t>(known.width() - 1);
    const uint64_t lastY = static_cast<uint64_t>(known.height() - 1);
    const std::size_t width = static_cast<std::size_t>(known.width());
    const int* const steps = reach.samples;
    // Map position of sample k, clamped as filtering clamps (positions off the map are rare).
    int64_t x = 0, y = 0;
    auto codeAt = [&](int k) {
        x = (u.at(k) >> 32) - mapX;
        y = (v.at(k) >> 32) - mapY;
        if (static_cast<uint64_t>(x) > lastX) [[unlikely]]
            x = x < 0 ? 0 : static_cast<int64_t>(lastX);
        if (static_cast<uint64_t>(y) > lastY) [[unlikely]]
            y = y < 0 ? 0 : static_cast<int64_t>(lastY);
        return entries[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
    };
    int fillFrom = -1;
    uint32_t fillValue = 0;
    auto endFill = [&](int at) {
        if (fillFrom >= 0 && fillValue)
            fill(fillFrom, at, fillValue);
        fillFrom = -1;
    };
    int k = from;
    uint16_t entry = codeAt(k);
    int code = KnownFootprints::codeOf(entry);
    while (k < to) {
        if (code < KnownFootprints::kKnown) {
            // A filtered run, through the known runs too short to be worth one of their own.
            endFill(k);
            const int start = k;
            int step = steps[code];
            for (;;) {
                k += step;
                if (k >= to)
                    break;
                entry = codeAt(k);
                code = KnownFootprints::codeOf(entry);
                step = steps[code];
                if (code >= KnownFootprints::kKnown && step >= kShortKnown)
                    break;
            }
            k = std::min(k, to);
            filter(start, k);
            continue;
        }
        // A known run: the pixel its footprints give, kept with the map or else read (map
        // position 0 is clamped to the window's first column or row).
        const int shade = KnownFootprints::shadeOf(entry);
        uint32_t value = known.shade(shade == KnownFootprints::kReadPixel ? 0 : shade);
        if (shade == KnownFootprints::kReadPixel) [[unlikely]] {
            const int px = static_cast<int>(x + mapX + (x == 0)),
                      py = static_cast<int>(y + mapY + (y == 0));
            value = pixel::load(w.row(py) + static_cast<std::size_t>(px) * 4);
        }
        if (fillFrom < 0 || value != fillValue) {
            endFill(k);
            fillFrom = k;
            fillValue = value;
        }
        k += steps[code];
        if (k < to) {
            entry = codeAt(k);
            code = KnownFootprints::codeOf(entry);
        }
    }
    endFill(to);
}

} // namespace

// THE REFERENCE. Every covered pixel filtered on its own, no shortcut: the bytes that every
// other path must reproduce (tests/engine/render compares them). Keep it plain; speed goes into
// the other paths.
void drawGeneralReference(const CanvasRows& target, const Coverage& cov, const Source& s,
                          const uint32_t* modulate) {
    std::vector<uint8_t>& row = scratchRow();
    const int64_t stepU = stepToFixed(cov.stepX()), stepV = stepToFixed(cov.stepY());
    for (int y = cov.firstRow(); y < cov.endRow(); ++y) {
        int begin, end;
        if (!cov.span(y, begin, end))
            continue;
        const double px = begin + 0.5, py = y + 0.5;
        row.resize(static_cast<std::size_t>(end - begin) * 4);
        pixel::sampleLine(row.data(), end - begin, s.window,
                          toFixed(cov.sourceX(px, py), s.originX),
                          toFixed(cov.sourceY(px, py), s.originY), stepU, stepV);
        finishRow(target.row(y) + static_cast<std::size_t>(begin) * 4, row.data(), end - begin,
                  modulate);
    }
}

void drawGeneral(const CanvasRows& target, const Coverage& cov, const Source& s,
                 const uint32_t* modulate, const RowClear* clear) {
    std::vector<uint8_t>& row = scratchRow();
    const pixel::RowKernels& kernels = pixel::rowKernels();
    const pixel::Window& w = s.window;
    const int64_t stepU = stepToFixed(cov.stepX()), stepV = stepToFixed(cov.stepY());
    // With a tile map, only rows near the visible tiles' box can read a visible pixel (its
    // footprints reach a pixel beyond it; two are spared).
    int firstRow = cov.firstRow(), endRow = cov.endRow();
    if (s.tiles) {
        const WindowTiles& t = *s.tiles;
        cov.rowsNear({t.boxX0 - s.originX - 2.0, t.boxY0 - s.originY - 2.0,
                      t.boxX1 - s.originX + 2.0, t.boxY1 - s.originY + 2.0},
                     firstRow, endRow);
    }
    const KnownFootprints* known = nullptr;
    const Reach* reach = nullptr;
    std::optional<Reach> reachOfDraw;
    for (int y = firstRow; y < endRow; ++y) {
        int begin, end;
        if (!cov.span(y, begin, end))
            continue;
        if (clear)
            clear->fill(target, y);
        const double px = begin + 0.5, py = y + 0.5;
        const SampleAxis u{toFixed(cov.sourceX(px, py), s.originX), stepU, w.x0, w.x1};
        const SampleAxis v{toFixed(cov.sourceY(px, py), s.originY), stepV, w.y0, w.y1};
        const int count = end - begin;
        int x0, y0, stepX, stepY;
        const bool centres = onCentres(u, count, x0, stepX) && onCentres(v, count, y0, stepY);
        uint8_t* dstRow = target.row(y) + static_cast<std::size_t>(begin) * 4;

        auto draw = [&](int from, int to) {
            const int n = to - from;
            uint8_t* dst = dstRow + static_cast<std::size_t>(from) * 4;
            if (centres && stepX == 1 && stepY == 0 && !modulate) {
                pixel::blendImageRow(dst, w.row(y0) + static_cast<std::size_t>(x0 + from) * 4, n);
                return;
            }
            if (!centres) {
                kernels.blendSampledLine(dst, n, w, u.at(from), v.at(from), u.step, v.step,
                                         modulate);
                return;
            }
            if (row.size() < static_cast<std::size_t>(n) * 4)
                row.resize(static_cast<std::size_t>(n) * 4);
            gatherPixels(row.data(), n, w, x0 + from * stepX, y0 + from * stepY, stepX, stepY);
            finishRow(dst, row.data(), n, modulate);
        };

        if (!s.tiles) {
            draw(0, count);
            continue;
        }
        auto fill = [&](int a, int b, uint32_t value) {
            blendFlat(dstRow + static_cast<std::size_t>(a) * 4, b - a, value, modulate);
        };
        const bool alongAxis = centres && std::abs(stepX) + std::abs(stepY) == 1;
        if (!alongAxis && !known) {
            known = &s.tiles->knownFootprints(w);
            reach = &reachOfDraw.emplace(stepU, stepV);
        }
        // The map skips what is clear by itself; otherwise the samples are first cut to those
        // near the visible tiles.
        if (!alongAxis && !known->empty()) {
            knownRuns(*known, *reach, w, u, v, 0, count, draw, fill);
            continue;
        }
        int from = 0, to = count;
        clipToBox(*s.tiles, u, v, from, to);
        if (alongAxis)
            visibleRunsOnCentres(*s.tiles, x0, y0, stepX, stepY, from, to, draw);
        else
            visibleRuns(*s.tiles, u, v, from, to, draw, fill);
    }
}

} // namespace engine::raster
