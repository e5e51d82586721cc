// Canvas::drawImage: inverse-mapped, bilinearly filtered, modulated source-over. Picks the path
// for the transform: an unscaled integer placement blends straight from the source (here);
// axis-aligned scales and flips filter separably (DrawAxisAligned.cpp); anything else goes to
// DrawGeneral.cpp. A texture's clear tiles are skipped on every path.

#include "engine/render/Canvas.h"
#include "engine/render/Coverage.h"
#include "engine/render/DrawPaths.h"
#include "engine/render/PixelMath.h"
#include "engine/render/PixelRows.h"
#include "engine/render/VisibleRuns.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

namespace engine {

namespace raster {

int64_t toFixed(double rectCoordinate, int origin) {
    return static_cast<int64_t>(std::llround((rectCoordinate + origin - 0.5) * pixel::kFixedOne)) +
           pixel::kRoundToWeight;
}
int64_t stepToFixed(double step) {
    return static_cast<int64_t>(std::llround(step * pixel::kFixedOne));
}

void finishRow(uint8_t* dst, const uint8_t* row, int count, const uint32_t* modulate) {
    if (modulate)
        pixel::blendModulatedRow(dst, row, count, *modulate);
    else
        pixel::blendImageRow(dst, row, count);
}

} // namespace raster

namespace {

using raster::Coverage;
using raster::finishRow;
using raster::Source;

// Unscaled, integer-translated: each covered pixel is exactly one source pixel.
void drawCopy(Image& target, PixelRect area, const Source& s, int offsetX, int offsetY,
              const uint32_t* modulate) {
    // Source columns [from, to) of source row y, onto canvas row y + offsetY.
    auto copy = [&](int y, int from, int to) {
        finishRow(target.row(y + offsetY) + static_cast<std::size_t>(from + offsetX) * 4,
                  s.window.row(y) + static_cast<std::size_t>(from) * 4, to - from, modulate);
    };
    const int from = area.x - offsetX, to = from + area.width;
    for (int y = area.y - offsetY; y < area.y + area.height - offsetY; ++y) {
        if (s.tiles)
            raster::visibleRunsInRow(*s.tiles, y, from, to, [&](int a, int b) { copy(y, a, b); });
        else
            copy(y, from, to);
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

// What every path needs for one draw; nothing when the draw cannot reach a pixel.
struct Prepared {
    Coverage cov;
    Source s;
    int x0, y0, x1, y1; // the visible source rectangle in image pixels
    uint32_t factors;
    bool tinted;
};

std::optional<Prepared> prepare(const Image& image, PixelRect src, const Affine& canvasFromSource,
                                Modulate modulate, PixelRect clip) {
    if (modulate.a == 0 || image.empty() ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        return std::nullopt;
    // Only the part of the source rectangle inside the image is drawn, in the rectangle's space.
    int x0 = std::max(src.x, 0), y0 = std::max(src.y, 0);
    int x1 = static_cast<int>(std::min<int64_t>(int64_t(src.x) + src.width, image.width));
    int y1 = static_cast<int>(std::min<int64_t>(int64_t(src.y) + src.height, image.height));
    if (x1 <= x0 || y1 <= y0)
        return std::nullopt;
    raster::SourceRect rect{double(x0 - src.x), double(y0 - src.y), double(x1 - src.x),
                            double(y1 - src.y)};
    auto cov = Coverage::make(canvasFromSource, rect, clip);
    if (!cov)
        return std::nullopt;
    return Prepared{
        *cov,
        {{image.pixels.data(), static_cast<std::size_t>(image.width) * 4, x0, y0, x1, y1},
         src.x,
         src.y},
        x0,
        y0,
        x1,
        y1,
        pixel::modulateFactors(modulate.r, modulate.g, modulate.b, modulate.a),
        !modulate.isIdentity()};
}

} // namespace

void Canvas::drawImage(const Image& image, PixelRect src, const Affine& canvasFromSource,
                       Modulate modulate) {
    std::optional<Prepared> p = prepare(image, src, canvasFromSource, modulate, clip_);
    if (!p)
        return;
    std::shared_ptr<const raster::WindowTiles> tiles;
    if (const raster::AlphaTiles* map = raster::alphaTilesOf(image)) {
        tiles = map->windowTiles(p->s.window);
        if (!tiles->anyVisible())
            return;
        if (!tiles->everyTileVisible)
            p->s.tiles = tiles.get();
    }
    const Source& s = p->s;
    const uint32_t* tint = p->tinted ? &p->factors : nullptr;
    const int x0 = p->x0, y0 = p->y0, x1 = p->x1, y1 = p->y1;

    // Unscaled: the whole source stays within the snapping tolerance of a 1:1 copy, so the
    // covered pixels are exactly the visible source pixels moved by whole pixels.
    const Affine& m = canvasFromSource;
    const double tolerance = 1.0 / (1024.0 * std::max(x1 - x0, y1 - y0));
    int ox, oy;
    if (std::fabs(m.a - 1) < tolerance && std::fabs(m.d - 1) < tolerance &&
        std::fabs(m.b) < tolerance && std::fabs(m.c) < tolerance && nearInteger(m.tx, ox) &&
        nearInteger(m.ty, oy)) {
        const int offsetX = ox - src.x, offsetY = oy - src.y; // canvas minus image pixel
        PixelRect area = geometry::intersect({x0 + offsetX, y0 + offsetY, x1 - x0, y1 - y0}, clip_);
        if (!area.empty())
            drawCopy(target_, area, s, offsetX, offsetY, tint);
    } else if (p->cov.axisAligned()) {
        PixelRect area = p->cov.coveredRect();
        if (!area.empty())
            raster::drawAxisAligned(target_, p->cov, area, s, tint);
    } else {
        raster::drawGeneral(target_, p->cov, s, tint);
    }
}

namespace raster {

void drawImageEveryPixel(Canvas& canvas, const Image& image, PixelRect src,
                         const Affine& canvasFromSource, Modulate modulate) {
    std::optional<Prepared> p = prepare(image, src, canvasFromSource, modulate, canvas.clip());
    if (p)
        drawGeneralEveryPixel(canvas.target(), p->cov, p->s, p->tinted ? &p->factors : nullptr);
}

} // namespace raster

} // namespace engine
