// Canvas::drawImage: inverse-mapped, bilinearly filtered, modulated source-over. Picks the path
// for the transform: an unscaled integer placement blends straight from the source, and an
// unscaled flip or quarter turn on whole pixels (up to float noise) copies rows or columns of it
// (both here); axis-aligned scales and flips
// filter separably (DrawAxisAligned.cpp); anything else goes to DrawGeneral.cpp. A texture's
// clear tiles are skipped on every path.

#include "engine/render/Canvas.h"
#include "engine/render/Texture.h"
#include "engine/render/raster/Coverage.h"
#include "engine/render/raster/DrawPaths.h"
#include "engine/render/raster/PixelMath.h"
#include "engine/render/raster/PixelRows.h"
#include "engine/render/raster/RowKernels.h"
#include "engine/render/tiles/VisibleRuns.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

namespace engine {

namespace raster {

int64_t stepToFixed(double step) {
    return static_cast<int64_t>(std::llround(step * pixel::kFixedOne));
}

void finishRow(uint8_t* dst, const uint8_t* row, int count, const uint32_t* modulate) {
    if (modulate)
        pixel::blendModulatedRow(dst, row, count, *modulate);
    else
        pixel::blendImageRow(dst, row, count);
}

void blendFlat(uint8_t* dst, int count, uint32_t value, const uint32_t* modulate) {
    const uint32_t c = modulate ? pixel::modulated(value, *modulate) : value;
    const uint32_t a = pixel::alphaOf(c);
    if (a == 0)
        return;
    if (a == 255) {
        pixel::fillRow(dst, count, c);
        return;
    }
    if ((c & 0xFF) <= a && (c >> 8 & 0xFF) <= a && (c >> 16 & 0xFF) <= a) {
        pixel::blendSolidRow(dst, count, c); // cannot overflow: no saturation needed
        return;
    }
    for (int i = 0; i < count; ++i, dst += 4)
        pixel::blendPixel(dst, c);
}

} // namespace raster

namespace {

using raster::Coverage;
using raster::finishRow;
using raster::Source;

// Runs of one source row for an unscaled copy: copied, or filled with a flat tile's value.
struct CopyRun {
    int begin, end;
    bool flat;
    uint32_t value;
};

// Unscaled, integer-translated: each covered pixel is exactly one source pixel.
void drawCopy(const CanvasRows& target, PixelRect area, const Source& s, int offsetX, int offsetY,
              const uint32_t* modulate, const raster::RowClear* clear) {
    // Source columns [from, to) of source row y, onto canvas row y + offsetY.
    auto copy = [&](int y, int from, int to) {
        finishRow(target.row(y + offsetY) + static_cast<std::size_t>(from + offsetX) * 4,
                  s.window.row(y) + static_cast<std::size_t>(from) * 4, to - from, modulate);
    };
    const int from = area.x - offsetX, to = from + area.width;
    // The rows of one tile row inside the visible box have the same runs: found once for them.
    thread_local std::vector<CopyRun> runs;
    int runsTileRow = -1;
    // The source rows worth asking for ahead.
    const raster::ReadBox read = raster::readBox(s, from, to);
    const int endRow = std::min(area.y + area.height - offsetY, read.y1);
    for (int y = area.y - offsetY; y < area.y + area.height - offsetY; ++y) {
        if (clear)
            clear->fill(target, y + offsetY);
        if (y + raster::kPageAheadRows >= read.y0 && y + raster::kPageAheadRows < endRow)
            raster::touchRowPages(s.window, y + raster::kPageAheadRows, read.x0, read.x1);
        // The source row some rows ahead, asked for whole where this row has no runs.
        const bool ahead =
            y + raster::kPrefetchRows >= read.y0 && y + raster::kPrefetchRows < endRow;
        if (ahead && (!s.tiles || y < s.tiles->boxY0 || y >= s.tiles->boxY1))
            raster::prefetchRow(s.window, y + raster::kPrefetchRows, read.x0, read.x1);
        if (!s.tiles) {
            copy(y, from, to);
            continue;
        }
        if (y < s.tiles->boxY0 || y >= s.tiles->boxY1)
            continue;
        if (y >> raster::AlphaTiles::kShift != runsTileRow) {
            runsTileRow = y >> raster::AlphaTiles::kShift;
            runs.clear();
            raster::visibleRunsInRow(
                *s.tiles, y, from, to,
                [&](int a, int b) {
                    runs.push_back({a, b, false, 0});
                },
                [&](int a, int b, uint32_t value) {
                    runs.push_back({a, b, true, value});
                });
        }
        // The row ahead is most often in the same tile row: asked for by this row's runs, so that
        // a flat tile's pixels, never read, are not fetched either (E1 at 960 x 640: 119 -> 112 us
        // cold; past a tile row's edge a few lines are read unasked or asked for in vain).
        if (ahead)
            for (const CopyRun& run : runs)
                if (!run.flat)
                    raster::prefetchRow(s.window, y + raster::kPrefetchRows, run.begin, run.end);
        for (const CopyRun& run : runs)
            if (run.flat)
                raster::blendFlat(target.row(y + offsetY) +
                                      static_cast<std::size_t>(run.begin + offsetX) * 4,
                                  run.end - run.begin, run.value, modulate);
            else
                copy(y, run.begin, run.end);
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
    int span; // the longer side that the snapping tolerance allows for
};

// `part`: the part of src that is read, in src's space; empty for all of it.
std::optional<Prepared> prepare(const Image& image, PixelRect src, const Affine& canvasFromSource,
                                Modulate modulate, PixelRect clip, PixelRect part = {}) {
    if (modulate.a == 0 || image.empty() ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        return std::nullopt;
    // A part is snapped as its whole rectangle would be, so that both take the same path.
    const bool whole = part.empty();
    if (whole)
        part = {0, 0, src.width, src.height};
    // Only the part of the source rectangle inside the image is drawn, in the rectangle's space.
    int64_t px0 = int64_t(src.x) + std::max(part.x, 0), py0 = int64_t(src.y) + std::max(part.y, 0);
    int64_t px1 = int64_t(src.x) + std::min<int64_t>(int64_t(part.x) + part.width, src.width);
    int64_t py1 = int64_t(src.y) + std::min<int64_t>(int64_t(part.y) + part.height, src.height);
    int x0 = static_cast<int>(std::clamp<int64_t>(px0, 0, image.width));
    int y0 = static_cast<int>(std::clamp<int64_t>(py0, 0, image.height));
    int x1 = static_cast<int>(std::clamp<int64_t>(px1, 0, image.width));
    int y1 = static_cast<int>(std::clamp<int64_t>(py1, 0, image.height));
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
        !modulate.isIdentity(),
        whole ? std::max(x1 - x0, y1 - y0) : std::max(src.width, src.height)};
}

// Whether the map is the identity up to snapping: then the covered pixels are exactly the visible
// source pixels moved by whole pixels, (offsetX, offsetY) from image to canvas.
bool unscaledPlacement(const Prepared& p, PixelRect src, const Affine& m, int& offsetX,
                       int& offsetY) {
    // The whole source stays within the snapping tolerance of a 1:1 copy.
    const double tolerance = 1.0 / (1024.0 * p.span);
    int ox, oy;
    if (!(std::fabs(m.a - 1) < tolerance && std::fabs(m.d - 1) < tolerance &&
          std::fabs(m.b) < tolerance && std::fabs(m.c) < tolerance && nearInteger(m.tx, ox) &&
          nearInteger(m.ty, oy)))
        return false;
    offsetX = ox - src.x;
    offsetY = oy - src.y;
    return true;
}

// Whether the map is a quarter turn or a flip up to snapping, placed on whole pixels: then each
// covered pixel is exactly one source pixel, found by whole steps. Snapping takes off the float
// noise of a turn by a multiple of 90 degrees (terms of 1e-7 where zeros belong): at most a
// rounding of the filter weights moves. For canvas pixel (X, Y), the image pixel is
// (x0 + X * xFromX + Y * xFromY, y0 + X * yFromX + Y * yFromY).
struct TurnedPlacement {
    int x0, y0;
    int xFromX, xFromY, yFromX, yFromY;
};

bool unitOrZero(double v, double tolerance, int& out) {
    for (int k : {-1, 0, 1})
        if (std::fabs(v - k) < tolerance) {
            out = k;
            return true;
        }
    return false;
}

bool turnedPlacement(const Prepared& p, PixelRect src, const Affine& m, TurnedPlacement& t) {
    const double tolerance = 1.0 / (1024.0 * p.span);
    int a, b, c, d, tx, ty;
    if (!(unitOrZero(m.a, tolerance, a) && unitOrZero(m.b, tolerance, b) &&
          unitOrZero(m.c, tolerance, c) && unitOrZero(m.d, tolerance, d) && nearInteger(m.tx, tx) &&
          nearInteger(m.ty, ty)))
        return false;
    // One unit per row and column: a signed permutation, its own transpose's inverse.
    if (!((a != 0 && d != 0 && b == 0 && c == 0) || (a == 0 && d == 0 && b != 0 && c != 0)))
        return false;
    // Canvas pixel X, Y has its centre at rect point u + 1/2, v + 1/2 where
    // (X + 1/2, Y + 1/2) = (a (u + 1/2) + c (v + 1/2) + tx, b (u + 1/2) + d (v + 1/2) + ty):
    // u = a (X - tx) + b (Y - ty) + (a + b - 1) / 2, and v likewise with c, d.
    t.xFromX = a;
    t.xFromY = b;
    t.yFromX = c;
    t.yFromY = d;
    t.x0 = src.x - a * tx - b * ty + (a + b - 1) / 2;
    t.y0 = src.y - c * tx - d * ty + (c + d - 1) / 2;
    return true;
}

// The canvas pixels that a turned placement covers: the visible source rectangle moved.
PixelRect turnedArea(const Prepared& p, const TurnedPlacement& t, PixelRect clip) {
    // Invert per axis: the canvas X reached from image pixel x (or y), whichever moves it.
    auto span = [](int lo, int hi, int origin, int unit, int& from, int& to) {
        // canvas = (image - origin) / unit for unit = +-1
        const int e0 = (lo - origin) * unit, e1 = (hi - 1 - origin) * unit;
        from = std::min(e0, e1);
        to = std::max(e0, e1) + 1;
    };
    int x0, x1, y0, y1;
    if (t.xFromX != 0) { // a flip: canvas x from image x, canvas y from image y
        span(p.x0, p.x1, t.x0, t.xFromX, x0, x1);
        span(p.y0, p.y1, t.y0, t.yFromY, y0, y1);
    } else { // a quarter turn: canvas y from image x, canvas x from image y
        span(p.x0, p.x1, t.x0, t.xFromY, y0, y1);
        span(p.y0, p.y1, t.y0, t.yFromX, x0, x1);
    }
    return geometry::intersect({x0, y0, x1 - x0, y1 - y0}, clip);
}

// out[i] = the pixel i places before `first`, four at a time (a mirrored row).
void reversePixels(uint8_t* out, const uint8_t* first, int count) {
    using Four = uint32_t __attribute__((vector_size(16)));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        Four v;
        std::memcpy(&v, first - static_cast<std::ptrdiff_t>(i + 3) * 4, 16);
        v = __builtin_shufflevector(v, v, 3, 2, 1, 0);
        std::memcpy(out + static_cast<std::size_t>(i) * 4, &v, 16);
    }
    for (; i < count; ++i)
        std::memcpy(out + static_cast<std::size_t>(i) * 4,
                    first - static_cast<std::ptrdiff_t>(i) * 4, 4);
}

// out[i] = the pixel `step` bytes times i from `first` (a source column, for a quarter turn).
void gatherPixels(uint8_t* out, const uint8_t* first, int count, std::ptrdiff_t step) {
    for (int i = 0; i < count; ++i, out += 4, first += step)
        std::memcpy(out, first, 4);
}

// A flip or quarter turn placed on whole pixels: each canvas row is one source row, mirrored
// or not, or one source column (a transposed copy), gathered in whole-pixel steps.
void drawTurnedCopy(const CanvasRows& target, PixelRect area, const Source& s,
                    const TurnedPlacement& t, const uint32_t* modulate,
                    const raster::RowClear* clear) {
    thread_local std::vector<uint8_t> gathered;
    const pixel::Window& w = s.window;
    const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(w.stride);
    const std::ptrdiff_t step = t.xFromX * 4 + t.yFromX * stride; // bytes per canvas pixel
    thread_local std::vector<CopyRun> runs;
    int runsTileRow = INT32_MIN;
    for (int y = area.y; y < area.y + area.height; ++y) {
        // The image pixel under the row's first covered pixel; the row moves along one axis.
        const int sx = t.x0 + area.x * t.xFromX + y * t.xFromY;
        const int sy = t.y0 + area.x * t.yFromX + y * t.yFromY;
        if (clear)
            clear->fill(target, y);
        uint8_t* dstRow = target.row(y) + static_cast<std::size_t>(area.x) * 4;
        if (t.yFromX == 0) {
            // A flip reads one source row a canvas row: asked for ahead, as for drawCopy.
            const int lo = t.xFromX > 0 ? sx : sx - area.width + 1;
            const raster::ReadBox read = raster::readBox(s, lo, lo + area.width);
            auto rowAhead = [&](int rows, int& at) {
                at = sy + rows * t.yFromY;
                return y + rows < area.y + area.height && at >= read.y0 && at < read.y1;
            };
            int at;
            if (rowAhead(raster::kPrefetchRows, at))
                raster::prefetchRow(w, at, read.x0, read.x1);
            if (rowAhead(raster::kPageAheadRows, at))
                raster::touchRowPages(w, at, read.x0, read.x1);
        }
        auto draw = [&](int from, int to) {
            const int n = to - from;
            uint8_t* dst = dstRow + static_cast<std::size_t>(from) * 4;
            const uint8_t* at = w.base + (sy + from * t.yFromX) * stride +
                                static_cast<std::ptrdiff_t>(sx + from * t.xFromX) * 4;
            if (step == 4) { // a row read in order (an upside-down flip)
                finishRow(dst, at, n, modulate);
                return;
            }
            if (gathered.size() < static_cast<std::size_t>(n) * 4)
                gathered.resize(static_cast<std::size_t>(n) * 4);
            if (step == -4)
                reversePixels(gathered.data(), at, n);
            else
                gatherPixels(gathered.data(), at, n, step);
            finishRow(dst, gathered.data(), n, modulate);
        };
        if (!s.tiles) {
            draw(0, area.width);
            continue;
        }
        const raster::WindowTiles& tiles = *s.tiles;
        if (t.yFromX == 0) {
            // A flip: the runs of the source row, the same for each row of a tile row.
            const int tileRow = sy >> raster::AlphaTiles::kShift;
            if (tileRow != runsTileRow) {
                runsTileRow = tileRow;
                runs.clear();
                const int lo = t.xFromX > 0 ? sx : sx - area.width + 1;
                auto canvasRun = [&](int a, int b, bool flat, uint32_t value) {
                    if (t.xFromX > 0)
                        runs.push_back({a - sx, b - sx, flat, value});
                    else
                        runs.push_back({sx - b + 1, sx - a + 1, flat, value});
                };
                raster::visibleRunsInRow(
                    tiles, sy, lo, lo + area.width,
                    [&](int a, int b) { canvasRun(a, b, false, 0); },
                    [&](int a, int b, uint32_t value) { canvasRun(a, b, true, value); });
            }
            if (sy < tiles.boxY0 || sy >= tiles.boxY1)
                continue;
            for (const CopyRun& run : runs)
                if (run.flat)
                    raster::blendFlat(dstRow + static_cast<std::size_t>(run.begin) * 4,
                                      run.end - run.begin, run.value, modulate);
                else
                    draw(run.begin, run.end);
            continue;
        }
        // A column: only the samples inside the visible tiles' box, then the runs in visible
        // tiles.
        int from = 0, to = area.width;
        auto keepInside = [&](int start, int unit, int lo, int hi) {
            if (unit == 0) { // this axis stays put along the row
                if (start < lo || start >= hi)
                    to = from;
                return;
            }
            // start + k * unit in [lo, hi)
            const int k0 = unit > 0 ? lo - start : start - (hi - 1);
            const int k1 = unit > 0 ? hi - start : start - lo + 1;
            from = std::max(from, k0);
            to = std::min(to, k1);
        };
        keepInside(sx, t.xFromX, tiles.boxX0, tiles.boxX1);
        keepInside(sy, t.yFromX, tiles.boxY0, tiles.boxY1);
        if (from < to)
            raster::visibleRunsOnCentres(tiles, sx, sy, t.xFromX, t.yFromX, from, to, draw);
    }
}

// Draws through the path that fits the transform; `map` (may be null) tells the clear tiles.
// `clear` (may be null) is the canvas's pending clear, finished by each path row by row.
void draw(const CanvasRows& target, PixelRect clip, const Image& image, PixelRect src,
          const Affine& canvasFromSource, Modulate modulate, const raster::AlphaTiles* map,
          PixelRect part, const raster::RowClear* clear) {
    std::optional<Prepared> p = prepare(image, src, canvasFromSource, modulate, clip, part);
    if (!p)
        return;
    std::shared_ptr<const raster::WindowTiles> tiles;
    if (map) {
        tiles = map->windowTiles(p->s.window);
        if (!tiles->anyVisible())
            return;
        if (!tiles->everyTileVisible || tiles->anyFlat)
            p->s.tiles = tiles.get();
    }
    const Source& s = p->s;
    const uint32_t* tint = p->tinted ? &p->factors : nullptr;
    int offsetX, offsetY;
    if (unscaledPlacement(*p, src, canvasFromSource, offsetX, offsetY)) {
        const PixelRect area = geometry::intersect(
            {p->x0 + offsetX, p->y0 + offsetY, p->x1 - p->x0, p->y1 - p->y0}, clip);
        if (!area.empty())
            drawCopy(target, area, s, offsetX, offsetY, tint, clear);
    } else if (TurnedPlacement turned; turnedPlacement(*p, src, canvasFromSource, turned)) {
        const PixelRect area = turnedArea(*p, turned, clip);
        if (!area.empty())
            drawTurnedCopy(target, area, s, turned, tint, clear);
    } else if (p->cov.axisAligned()) {
        const PixelRect area = p->cov.coveredRect();
        if (!area.empty())
            raster::drawAxisAligned(target, p->cov, area, s, tint, true, clear);
    } else {
        raster::drawGeneral(target, p->cov, s, tint, clear);
    }
}

} // namespace

void Canvas::drawImage(const Image& image, PixelRect src, const Affine& canvasFromSource,
                       Modulate modulate) {
    drawImageCall(image, nullptr, src, {}, canvasFromSource, modulate);
}

void Canvas::drawImage(const Texture& texture, PixelRect src, const Affine& canvasFromSource,
                       Modulate modulate) {
    drawImageCall(texture.image(), &texture, src, {}, canvasFromSource, modulate);
}

void Canvas::drawImagePart(const Texture& texture, PixelRect src, PixelRect part,
                           const Affine& canvasFromSource, Modulate modulate) {
    if (!part.empty())
        drawImageCall(texture.image(), &texture, src, part, canvasFromSource, modulate);
}

void Canvas::drawImageCall(const Image& image, const Texture* texture, PixelRect src,
                           PixelRect part, const Affine& canvasFromSource, Modulate modulate) {
    if (recorded_)
        recorded_->push_back({DrawCall::Kind::Image,
                              clip_,
                              &image,
                              texture,
                              src,
                              canvasFromSource,
                              modulate,
                              {},
                              {},
                              part});
    std::optional<raster::RowClear> clear;
    if (pendingClear_.pending)
        clear = raster::RowClear{pendingClear_.area, pixel::premultiply(pendingClear_.color),
                                 pendingClear_.rowsCleared.data(), &pendingClear_.rowsClearedCount};
    draw(heldRows(), clip_, image, src, canvasFromSource, modulate,
         texture ? texture->alphaTiles() : nullptr, part, clear ? &*clear : nullptr);
}

namespace raster {

void drawImageReference(Canvas& canvas, const Image& image, PixelRect src,
                        const Affine& canvasFromSource, Modulate modulate) {
    std::optional<Prepared> p = prepare(image, src, canvasFromSource, modulate, canvas.clip());
    if (p)
        drawGeneralReference(canvas.rows(), p->cov, p->s, p->tinted ? &p->factors : nullptr);
}

void drawAxisAlignedReference(Canvas& canvas, const Image& image, PixelRect src,
                              const Affine& canvasFromSource, Modulate modulate) {
    std::optional<Prepared> p = prepare(image, src, canvasFromSource, modulate, canvas.clip());
    if (p && p->cov.axisAligned() && !p->cov.coveredRect().empty())
        drawAxisAligned(canvas.rows(), p->cov, p->cov.coveredRect(), p->s,
                        p->tinted ? &p->factors : nullptr, false);
}

} // namespace raster

} // namespace engine
