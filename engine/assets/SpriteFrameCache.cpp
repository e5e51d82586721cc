#include "engine/assets/SpriteFrameCache.h"

#include "engine/assets/SpriteSheet.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

namespace engine {

namespace {

// Bounds the whole sizes a description may claim for its frames, so that a damaged one cannot
// give sprites of any size.
constexpr int kWholeSideLimit = 16384;

// Whether every pixel of the rectangle (in `image`) is clear.
bool clearPixels(const Image& image, int x, int y, int width, int height) {
    for (int row = y; row < y + height; ++row) {
        const uint8_t* p = image.row(row) + static_cast<std::size_t>(x) * 4;
        if (std::any_of(p, p + static_cast<std::size_t>(width) * 4, [](uint8_t v) { return v; }))
            return false;
    }
    return true;
}

// The tiles of the sheet (Texture::kTileSide square) that hold any pixel of `r`.
PixelRect tilesOver(PixelRect r, int sheetWidth, int sheetHeight) {
    constexpr int side = Texture::kTileSide;
    const int x0 = r.x / side * side, y0 = r.y / side * side;
    const int x1 = std::min((r.x + r.width + side - 1) / side * side, sheetWidth);
    const int y1 = std::min((r.y + r.height + side - 1) / side * side, sheetHeight);
    return {x0, y0, x1 - x0, y1 - y0};
}

// One frame cut out of the sheet: the sheet's tiles around it, copied out as its rows go by.
struct Cut {
    SheetFrame frame;
    PixelRect copied; // in the sheet: the frame and a pixel more on each side, in whole tiles
    Image pixels;     // copied's pixels, then those of the frame's own tiles
};

Cut startCut(SheetFrame frame, int sheetWidth, int sheetHeight) {
    const PixelRect& r = frame.rect;
    const PixelRect copied =
        tilesOver(geometry::intersect({r.x - 1, r.y - 1, r.width + 2, r.height + 2},
                                      {0, 0, sheetWidth, sheetHeight}),
                  sheetWidth, sheetHeight);
    return {std::move(frame), copied, Image(copied.width, copied.height)};
}

// A trimmed frame is drawn as a part of its whole frame, and filtering clamps at the part's edge;
// with a clear pixel around its kept box (the sheet leaves one between frames) it clamps onto
// clear pixels, as the whole frame's clear margin would give. So the frame takes that ring on
// each side where the whole frame and the sheet have room and it is clear: left and right
// first, then above and below across them.
void takeClearRing(const Cut& cut, SheetFrame& frame) {
    PixelRect& r = frame.rect;
    const PixelRect& c = cut.copied;
    // Whether the sheet's pixels of a rectangle (sheet coordinates, inside `copied`) are clear.
    auto clear = [&](int x, int y, int width, int height) {
        return clearPixels(cut.pixels, x - c.x, y - c.y, width, height);
    };
    if (frame.offsetX > 0 && r.x > c.x && clear(r.x - 1, r.y, 1, r.height)) {
        --r.x, ++r.width, --frame.offsetX;
    }
    if (frame.offsetX + r.width < frame.sourceWidth && r.x + r.width < c.x + c.width &&
        clear(r.x + r.width, r.y, 1, r.height))
        ++r.width;
    if (frame.offsetY > 0 && r.y > c.y && clear(r.x, r.y - 1, r.width, 1)) {
        --r.y, ++r.height, --frame.offsetY;
    }
    if (frame.offsetY + r.height < frame.sourceHeight && r.y + r.height < c.y + c.height &&
        clear(r.x, r.y + r.height, r.width, 1))
        ++r.height;
}

// Takes the ring, then keeps only the sheet's tiles that hold the frame: the frame's pixels then
// lie on the tiles they lay on in the sheet, so draws find the same clear and flat tiles there.
// Returns the kept box in the sheet.
PixelRect finishCut(Cut& cut, int sheetWidth, int sheetHeight) {
    if (cut.frame.trimmed())
        takeClearRing(cut, cut.frame);
    const PixelRect kept = tilesOver(cut.frame.rect, sheetWidth, sheetHeight);
    const PixelRect& c = cut.copied;
    if (kept == c)
        return kept;
    // Moved to the front row by row: each row's new place is never past its old one.
    Image& image = cut.pixels;
    const int x = kept.x - c.x, y = kept.y - c.y;
    for (int row = 0; row < kept.height; ++row)
        std::memmove(image.pixels.data() + static_cast<std::size_t>(row) * kept.width * 4,
                     image.row(y + row) + static_cast<std::size_t>(x) * 4,
                     static_cast<std::size_t>(kept.width) * 4);
    image.width = kept.width;
    image.height = kept.height;
    image.pixels.resize(static_cast<std::size_t>(kept.width) * kept.height * 4);
    image.pixels.shrink_to_fit();
    return kept;
}

// Copies each frame's part out of the sheet's rows (restored a row at a time when packed).
// False when the sheet's pixels cannot be read.
bool cutFrames(const Texture& sheet, std::vector<Cut>& cuts) {
    return sheet.readRows([&](int y, const uint8_t* row) {
        for (Cut& cut : cuts) {
            const PixelRect& c = cut.copied;
            if (y >= c.y && y < c.y + c.height)
                std::memcpy(cut.pixels.row(y - c.y), row + static_cast<std::size_t>(c.x) * 4,
                            static_cast<std::size_t>(c.width) * 4);
        }
    });
}

} // namespace

// Each frame gets a texture of its own, its rows one after another: inside the sheet each of a
// frame's rows lies on pages of its own, and a cold draw finds a new page on every row. The
// frames then hold the sheet's pixels, and the sheet's texture is dropped from the cache.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetName) {
    auto sheet = readSpriteSheet(sheetName);
    if (!sheet)
        return false;

    const std::string& textureName = sheet->texture;
    Ptr<Texture> texture = textures_.addImage(textureName);
    if (!texture) {
        logf("sprite sheet '%s': its texture '%s' cannot be loaded; no frames added",
             sheetName.c_str(), textureName.c_str());
        return false;
    }

    // Checked and cut aside first, so a sheet that fails adds nothing.
    std::vector<Cut> cuts;
    for (SheetFrame& entry : sheet->frames) {
        const PixelRect& r = entry.rect;
        if (!fitsTexture(r, *texture)) {
            logf("sprite sheet '%s': frame '%s' skipped: rect [%d, %d, %d, %d] leaves the %dx%d "
                 "texture '%s'",
                 sheetName.c_str(), entry.name.c_str(), r.x, r.y, r.width, r.height,
                 texture->width(), texture->height(), textureName.c_str());
            continue;
        }
        if (entry.sourceWidth > kWholeSideLimit || entry.sourceHeight > kWholeSideLimit) {
            logf("sprite sheet '%s': frame '%s' skipped: its whole size %dx%d is beyond %d px",
                 sheetName.c_str(), entry.name.c_str(), entry.sourceWidth, entry.sourceHeight,
                 kWholeSideLimit);
            continue;
        }
        cuts.push_back(startCut(std::move(entry), texture->width(), texture->height()));
    }
    bool anyListed = !sheet->frames.empty() || sheet->skipped > 0;
    if (cuts.empty() && anyListed) {
        logf("sprite sheet '%s': none of its frames is usable; no frames added", sheetName.c_str());
        return false;
    }
    if (!cutFrames(*texture, cuts)) {
        logf("sprite sheet '%s': the pixels of its texture '%s' cannot be read; no frames added",
             sheetName.c_str(), textureName.c_str());
        return false;
    }
    // Frames on the same tiles share their texture.
    std::map<std::tuple<int, int, int, int>, Ptr<Texture>> byTiles;
    for (Cut& cut : cuts) {
        const PixelRect kept = finishCut(cut, texture->width(), texture->height());
        const SheetFrame& frame = cut.frame;
        const PixelRect& r = frame.rect;
        Ptr<Texture>& own = byTiles[{kept.x, kept.y, kept.width, kept.height}];
        if (!own)
            own = Texture::create(std::move(cut.pixels), textureName + "#" + frame.name);
        frames_[frame.name] = SpriteFrame::create(
            own.get(), {r.x - kept.x, r.y - kept.y, r.width, r.height},
            {frame.offsetX, frame.offsetY, frame.sourceWidth, frame.sourceHeight}, frame.name);
    }
    textures_.remove(textureName);
    loadedSheets_.insert(sheetName);
    return true;
}

SpriteFrame* SpriteFrameCache::find(const std::string& frameName) const {
    auto it = frames_.find(frameName);
    if (it == frames_.end()) {
        logf("sprite frame cache: no frame named '%s'", frameName.c_str());
        return nullptr;
    }
    return it->second.get();
}

void SpriteFrameCache::removeAll() {
    frames_.clear();
    loadedSheets_.clear();
}

} // namespace engine
