/*
 * Sorts the 8 x 8 tiles of an image into clear, visible and flat ones, and copies the answers for
 * one source window into grids that draws can index directly. A tile question goes through
 * state(), which runs scan() the first time and keeps the result in states_. scan() also fills
 * values_, so an entry there means something only once state() has returned kFlat. windowTiles()
 * looks for a kept grid first and otherwise has WindowTiles::build() ask the map about the tiles
 * under the window.
 */
#include "engine/render/tiles/AlphaTiles.h"

#include "engine/core/StdCompat.h"
#include "engine/render/raster/PixelMath.h"
#include "engine/render/tiles/KnownFootprints.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace engine::raster {

namespace {

enum : uint8_t { kUnknown = 0, kClear = 1, kVisible = 2, kFlat = 3 };

// The alpha bytes of two pixels, as a word loaded from memory (in either byte order).
constexpr uint64_t kAlphaBytes =
    compat::bitCast<uint64_t>(std::array<uint8_t, 8>{0, 0, 0, 255, 0, 0, 0, 255});

bool wellFormed(const Image& image) {
    // The cast comes first so that the whole product is computed in std::size_t, not int.
    return !image.empty() &&
           image.pixels.size() == static_cast<std::size_t>(image.width) * image.height * 4;
}

} // namespace

// Partial tiles at the right and bottom edges count: a width of 13 gives (13 + 7) >> 3 = 2
// columns. Only the image's size is read here, so Texture can make a map while its pixels are
// still packed; scan() needs them unpacked.
AlphaTiles::AlphaTiles(const Image& image)
    : image_(image), columns_((image.width + kSize - 1) >> kShift),
      rows_((image.height + kSize - 1) >> kShift),
      states_(static_cast<std::size_t>(columns_) * rows_, kUnknown), values_(states_.size(), 0) {}

std::unique_ptr<AlphaTiles> AlphaTiles::forImage(const Image& image) {
    if (!wellFormed(image))
        return nullptr;
    return std::make_unique<AlphaTiles>(image);
}

uint8_t AlphaTiles::scan(int tileX, int tileY) const {
    const int x0 = tileX << kShift, x1 = std::min(x0 + kSize, image_.width);
    const int y0 = tileY << kShift, y1 = std::min(y0 + kSize, image_.height);
    const std::size_t bytes = static_cast<std::size_t>(x1 - x0) * 4;
    const uint8_t* first = image_.row(y0) + static_cast<std::size_t>(x0) * 4;
    uint32_t value;
    std::memcpy(&value, first, 4);
    // The first pixel in both halves, so one XOR compares two pixels with it.
    const uint64_t twice = value | uint64_t(value) << 32;
    uint64_t any = 0, differs = 0;
    for (int y = y0; y < y1; ++y) {
        const uint8_t* p = image_.row(y) + static_cast<std::size_t>(x0) * 4;
        std::size_t i = 0;
        for (; i + 8 <= bytes; i += 8) {
            uint64_t pair;
            std::memcpy(&pair, p + i, 8);
            any |= pair;
            differs |= pair ^ twice;
        }
        // A tile cut by the image's edge can have an odd width: 5 pixels are 20 bytes, two pairs
        // and this single one.
        for (; i < bytes; i += 4) {
            uint32_t px;
            std::memcpy(&px, p + i, 4);
            any |= px;
            differs |= px ^ value;
        }
    }
    // This test must precede the flat one: equal pixels with alpha 0 also leave differs at 0, yet
    // the tile is clear.
    if (!(any & kAlphaBytes))
        return kClear;
    if (differs)
        return kVisible;
    values_[static_cast<std::size_t>(tileY) * columns_ + tileX] = pixel::load(first);
    return kFlat;
}

uint8_t AlphaTiles::state(int tileX, int tileY) const {
    // A reference, so the result of scan() lands in the cache; scan() never resizes states_.
    uint8_t& state = states_[static_cast<std::size_t>(tileY) * columns_ + tileX];
    if (state == kUnknown)
        state = scan(tileX, tileY);
    return state;
}

// Flat tiles count as visible too.
bool AlphaTiles::tileVisible(int tileX, int tileY) const {
    return state(tileX, tileY) != kClear;
}

// On false, `value` is left untouched; build() relies on this to keep 0 in the cells that are not
// flat.
bool AlphaTiles::tileFlat(int tileX, int tileY, uint32_t& value) const {
    if (state(tileX, tileY) != kFlat)
        return false;
    value = values_[static_cast<std::size_t>(tileY) * columns_ + tileX];
    return true;
}

void AlphaTiles::visibleRow(int tileX, int tileY, int count, uint8_t* out) const {
    for (int i = 0; i < count; ++i)
        out[i] = tileVisible(tileX + i, tileY);
}

void WindowTiles::build(const AlphaTiles& map, const pixel::Window& w) {
    constexpr int kShift = AlphaTiles::kShift;
    tileX0 = w.x0 >> kShift;
    tileY0 = w.y0 >> kShift;
    // x1 is exclusive, hence the - 1: a window from 5 to 16 ends in tile 15 >> 3 = 1 and has 2
    // columns, not 3.
    columns = ((w.x1 - 1) >> kShift) - tileX0 + 1;
    rows = ((w.y1 - 1) >> kShift) - tileY0 + 1;
    const std::size_t width = static_cast<std::size_t>(columns);
    visible.resize(width * rows);
    reach.resize(width * rows);
    int minY = rows, maxY = -1;
    std::vector<uint8_t> anyInColumn(width, 0);
    uint8_t every = 1;
    for (int ty = 0; ty < rows; ++ty) {
        uint8_t* row = &visible[ty * width];
        // Tiles are judged whole, so one may count as visible for a pixel outside the window; that
        // only costs a skip.
        map.visibleRow(tileX0, tileY0 + ty, columns, row);
        uint8_t any = 0;
        for (std::size_t tx = 0; tx < width; ++tx) {
            any |= row[tx];
            every &= row[tx];
            anyInColumn[tx] |= row[tx];
        }
        if (any) {
            minY = std::min(minY, ty);
            maxY = ty;
        }
    }
    // A footprint starting in a tile reaches the tile, its right, lower and lower right ones.
    for (int ty = 0; ty < rows; ++ty) {
        const uint8_t* row = &visible[ty * width];
        // The last row stands in for the one below it, which adds nothing to the OR.
        const uint8_t* below = ty + 1 < rows ? row + width : row;
        uint8_t* out = &reach[ty * width];
        for (std::size_t tx = 0; tx + 1 < width; ++tx)
            out[tx] = row[tx] | row[tx + 1] | below[tx] | below[tx + 1];
        out[width - 1] = row[width - 1] | below[width - 1];
    }
    // Flat tiles, then footprints that weigh flat tiles of one value only.
    flat.assign(width * rows, 0);
    flatValue.assign(width * rows, 0);
    flatReach.assign(width * rows, 0);
    anyFlat = false;
    for (int ty = 0; ty < rows; ++ty)
        for (std::size_t tx = 0; tx < width; ++tx) {
            const std::size_t at = ty * width + tx;
            flat[at] = map.tileFlat(tileX0 + static_cast<int>(tx), tileY0 + ty, flatValue[at]);
            anyFlat |= flat[at] != 0;
        }
    for (int ty = 0; ty < rows; ++ty)
        for (std::size_t tx = 0; tx < width; ++tx) {
            const std::size_t at = ty * width + tx;
            auto same = [&](std::size_t x, int y) {
                // Beyond the grid a footprint weighs nothing (filtering clamps to the window).
                if (x >= width || y >= rows)
                    return true;
                return flat[y * width + x] && flatValue[y * width + x] == flatValue[at];
            };
            flatReach[at] =
                flat[at] && same(tx + 1, ty) && same(tx, ty + 1) && same(tx + 1, ty + 1);
        }
    everyTileVisible = every != 0;
    // The grids are already filled here, so only the box is left empty.
    if (maxY < 0) {
        boxX0 = boxY0 = boxX1 = boxY1 = 0;
        return;
    }
    int minX = 0, maxX = columns - 1;
    // Both searches stop, since maxY >= 0 means some column holds a visible tile.
    while (!anyInColumn[minX])
        ++minX;
    while (!anyInColumn[maxX])
        --maxX;
    // With a window from 5 to 17 and only tile column 0 visible, the box runs from max(0, 5) = 5
    // to min(8, 17) = 8.
    boxX0 = std::max((tileX0 + minX) << kShift, w.x0);
    boxX1 = std::min((tileX0 + maxX + 1) << kShift, w.x1);
    boxY0 = std::max((tileY0 + minY) << kShift, w.y0);
    boxY1 = std::min((tileY0 + maxY + 1) << kShift, w.y1);
}

const KnownFootprints& WindowTiles::knownFootprints(const pixel::Window& window) const {
    if (!known)
        known = std::make_shared<const KnownFootprints>(window);
    return *known;
}

std::shared_ptr<const WindowTiles> AlphaTiles::windowTiles(const pixel::Window& w) const {
    constexpr std::size_t kKept = 32;
    for (const KeptWindow& kept : windows_)
        if (kept.x0 == w.x0 && kept.y0 == w.y0 && kept.x1 == w.x1 && kept.y1 == w.y1)
            return kept.tiles;
    auto tiles = std::make_shared<WindowTiles>();
    tiles->build(*this, w);
    // Hits don't reorder the list, so the window built first goes, however recently it was used. A
    // caller still holding its shared_ptr keeps those tiles alive.
    if (windows_.size() == kKept)
        windows_.erase(windows_.begin());
    windows_.push_back({w.x0, w.y0, w.x1, w.y1, tiles});
    return tiles;
}

} // namespace engine::raster
