// Canvas::drawImage: inverse-mapped, bilinearly filtered, modulated source-over. Each covered
// row is sampled into a scratch row, modulated, then blended by the row blender. Fast paths: an
// unscaled integer placement blends straight from the source; any axis-aligned scale or flip
// filters separably (rounding after each direction, so within one step of the exact filter).

#include "engine/render/Canvas.h"
#include "engine/render/Coverage.h"
#include "engine/render/PixelMath.h"
#include "engine/render/PixelRows.h"
#include "engine/render/Sampling.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {

namespace {

using raster::Coverage;

using pixel::Tap;
using pixel::tap;

struct Source {
    pixel::Window window; // the visible part of the source rectangle: filtering clamps to it
    int originX, originY; // the source rectangle's top-left corner in image pixels
};

// A source-rectangle coordinate as an image pixel position (pixel centres at integers), fixed
// point, biased so that truncating to the weight's precision rounds.
int64_t toFixed(double rectCoordinate, int origin) {
    return static_cast<int64_t>(std::llround((rectCoordinate + origin - 0.5) * pixel::kFixedOne)) +
           pixel::kRoundToWeight;
}
int64_t stepToFixed(double step) {
    return static_cast<int64_t>(std::llround(step * pixel::kFixedOne));
}

// A source row resampled to the canvas columns, kept while consecutive canvas rows use it.
struct ResampledRow {
    int sourceRow = -1;
    std::vector<uint8_t> pixels;
};

struct Scratch {
    std::vector<uint8_t> row;  // one sampled canvas row, premultiplied RGBA
    pixel::ColumnTaps columns; // axis-aligned: the taps of each covered column
    ResampledRow resampled[2]; // axis-aligned: the two source rows last used
};

Scratch& scratch() {
    thread_local Scratch s;
    return s;
}

// Modulates a sampled row in place, then blends it.
void finishRow(uint8_t* dst, uint8_t* row, int count, const uint32_t* modulate) {
    if (modulate)
        pixel::modulateRow(row, count, *modulate);
    pixel::blendImageRow(dst, row, count);
}

// Unscaled, integer-translated: each covered pixel is exactly one source pixel.
void drawCopy(Image& target, PixelRect area, const Source& s, int offsetX, int offsetY,
              const uint32_t* modulate) {
    std::vector<uint8_t>& row = scratch().row;
    const std::size_t bytes = static_cast<std::size_t>(area.width) * 4;
    for (int y = area.y; y < area.y + area.height; ++y) {
        const uint8_t* src =
            s.window.row(y - offsetY) + static_cast<std::size_t>(area.x - offsetX) * 4;
        uint8_t* dst = target.row(y) + static_cast<std::size_t>(area.x) * 4;
        if (!modulate) {
            pixel::blendImageRow(dst, src, area.width);
            continue;
        }
        row.assign(src, src + bytes);
        finishRow(dst, row.data(), area.width, modulate);
    }
}

// Axis-aligned: bilinear filtering done separably. Each source row is resampled horizontally
// once (and kept while the next canvas rows need it); each canvas row then blends two of those.
void drawAxisAligned(Image& target, const Coverage& cov, PixelRect area, const Source& s,
                     const uint32_t* modulate) {
    Scratch& buffers = scratch();
    const int count = area.width;
    const std::size_t bytes = static_cast<std::size_t>(count) * 4;
    pixel::ColumnTaps& columns = buffers.columns;
    columns.resize(count);
    {
        const int64_t step = stepToFixed(cov.stepX());
        int64_t u = toFixed(cov.sourceX(area.x + 0.5, area.y + 0.5), s.originX);
        for (int i = 0; i < count; ++i, u += step) {
            columns.set(i, tap(u, s.window.x0, s.window.x1));
        }
    }
    for (ResampledRow& r : buffers.resampled) {
        r.sourceRow = -1;
        r.pixels.resize(bytes);
    }
    // The resampled source row `index`, reusing whichever slot the other needed row is not in.
    auto resampled = [&](int index, int keep) -> const uint8_t* {
        for (ResampledRow& r : buffers.resampled)
            if (r.sourceRow == index)
                return r.pixels.data();
        ResampledRow& r = buffers.resampled[buffers.resampled[0].sourceRow == keep ? 1 : 0];
        r.sourceRow = index;
        pixel::resampleRow(r.pixels.data(), s.window.row(index), columns);
        return r.pixels.data();
    };
    buffers.row.resize(bytes);
    for (int y = area.y; y < area.y + area.height; ++y) {
        const Tap row =
            tap(toFixed(cov.sourceY(area.x + 0.5, y + 0.5), s.originY), s.window.y0, s.window.y1);
        const uint8_t* top = resampled(row.i0, row.i1);
        const uint8_t* bottom = resampled(row.i1, row.i0);
        uint8_t* dst = target.row(y) + static_cast<std::size_t>(area.x) * 4;
        if (row.f == 0 && !modulate) {
            pixel::blendImageRow(dst, top, count);
            continue;
        }
        pixel::lerpBytes(buffers.row.data(), top, bottom, static_cast<int>(bytes), row.f);
        finishRow(dst, buffers.row.data(), count, modulate);
    }
}

// Any affine map: per pixel bilinear filtering, stepping the source position in fixed point.
void drawGeneral(Image& target, const Coverage& cov, const Source& s, const uint32_t* modulate) {
    std::vector<uint8_t>& row = scratch().row;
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

// Snaps a value to an integer when the difference cannot change any filter weight.
bool nearInteger(double v, int& out) {
    double r = std::round(v);
    if (!(std::fabs(v - r) < 1.0 / 1024) || std::fabs(r) > 1e9)
        return false;
    out = static_cast<int>(r);
    return true;
}

} // namespace

void Canvas::drawImage(const Image& image, PixelRect src, const Affine& canvasFromSource,
                       Modulate modulate) {
    if (modulate.a == 0 || image.empty() ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        return;
    // Only the part of the source rectangle inside the image is drawn, in the rectangle's space.
    int x0 = std::max(src.x, 0), y0 = std::max(src.y, 0);
    int x1 = static_cast<int>(std::min<int64_t>(int64_t(src.x) + src.width, image.width));
    int y1 = static_cast<int>(std::min<int64_t>(int64_t(src.y) + src.height, image.height));
    if (x1 <= x0 || y1 <= y0)
        return;
    raster::SourceRect rect{double(x0 - src.x), double(y0 - src.y), double(x1 - src.x),
                            double(y1 - src.y)};
    auto cov = Coverage::make(canvasFromSource, rect, clip_);
    if (!cov)
        return;
    const Source s{{image.pixels.data(), static_cast<std::size_t>(image.width) * 4, x0, y0, x1, y1},
                   src.x,
                   src.y};
    const uint32_t factors = pixel::modulateFactors(modulate.r, modulate.g, modulate.b, modulate.a);
    const uint32_t* tint = modulate.isIdentity() ? nullptr : &factors;

    // Unscaled: the whole source stays within the snapping tolerance of a 1:1 copy, so the
    // covered pixels are exactly the visible source pixels moved by whole pixels.
    const Affine& m = canvasFromSource;
    const double tolerance = 1.0 / (1024.0 * std::max(x1 - x0, y1 - y0));
    int ox, oy;
    if (std::fabs(m.a - 1) < tolerance && std::fabs(m.d - 1) < tolerance &&
        std::fabs(m.b) < tolerance && std::fabs(m.c) < tolerance && nearInteger(m.tx, ox) &&
        nearInteger(m.ty, oy)) {
        const int offsetX = ox - src.x, offsetY = oy - src.y; // canvas minus image pixel
        PixelRect area = raster::intersect({x0 + offsetX, y0 + offsetY, x1 - x0, y1 - y0}, clip_);
        if (!area.empty())
            drawCopy(target_, area, s, offsetX, offsetY, tint);
    } else if (cov->axisAligned()) {
        PixelRect area = cov->coveredRect();
        if (!area.empty())
            drawAxisAligned(target_, *cov, area, s, tint);
    } else {
        drawGeneral(target_, *cov, s, tint);
    }
}

} // namespace engine
