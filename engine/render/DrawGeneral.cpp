// Canvas::drawImage for any affine map: per pixel bilinear filtering, stepping the source
// position in fixed point. Two shortcuts keep the bytes of the plain loop: runs of canvas pixels
// whose filter footprint lies in clear source tiles are skipped, those on flat tiles of one
// value are filled with it, and a row whose every sample
// lands on a pixel centre (a turn by a multiple of 90 degrees, a mirror) is a pure permutation
// of source pixels, so it is gathered instead of filtered.

#include "engine/render/detail/DrawPaths.h"
#include "engine/render/detail/PixelRows.h"
#include "engine/render/detail/RowKernels.h"
#include "engine/render/detail/VisibleRuns.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

} // namespace

// THE REFERENCE. Every covered pixel filtered on its own, no shortcut: the bytes that every
// other path must reproduce (tests/engine/render compares them). Keep it plain; speed goes into
// the other paths.
void drawGeneralReference(Image& target, const Coverage& cov, const Source& s,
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

void drawGeneral(Image& target, const Coverage& cov, const Source& s, const uint32_t* modulate) {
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
    for (int y = firstRow; y < endRow; ++y) {
        int begin, end;
        if (!cov.span(y, begin, end))
            continue;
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
        int from = 0, to = count;
        clipToBox(*s.tiles, u, v, from, to);
        if (centres && std::abs(stepX) + std::abs(stepY) == 1)
            visibleRunsOnCentres(*s.tiles, x0, y0, stepX, stepY, from, to, draw);
        else
            visibleRuns(*s.tiles, u, v, from, to, draw, [&](int a, int b, uint32_t value) {
                blendFlat(dstRow + static_cast<std::size_t>(a) * 4, b - a, value, modulate);
            });
    }
}

} // namespace engine::raster
