#include "engine/assets/SpriteFrameCache.h"

#include "engine/assets/SpriteSheet.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace engine {

namespace {

// Bounds the whole sizes a description may claim for its frames, so that a damaged one cannot
// give sprites of any size.
constexpr int kWholeSideLimit = 16384;

bool clearPixels(const Image& image, int x, int y, int width, int height) {
    for (int row = y; row < y + height; ++row) {
        const uint8_t* p = image.row(row) + static_cast<std::size_t>(x) * 4;
        if (std::any_of(p, p + static_cast<std::size_t>(width) * 4, [](uint8_t v) { return v; }))
            return false;
    }
    return true;
}

// A trimmed frame is drawn from the sheet as a part of its whole frame, and filtering clamps at
// the part's edge; with a clear pixel around its kept box (the sheet leaves one between frames)
// it clamps onto clear pixels, as the whole frame's clear margin would give. So the frame takes
// that ring on each side where the whole frame and the texture have room and it is clear.
void takeClearRing(const Image& image, SheetFrame& frame) {
    PixelRect& r = frame.rect;
    if (frame.offsetX > 0 && r.x > 0 && clearPixels(image, r.x - 1, r.y, 1, r.height)) {
        --r.x, ++r.width, --frame.offsetX;
    }
    if (frame.offsetX + r.width < frame.sourceWidth && r.x + r.width < image.width &&
        clearPixels(image, r.x + r.width, r.y, 1, r.height))
        ++r.width;
    if (frame.offsetY > 0 && r.y > 0 && clearPixels(image, r.x, r.y - 1, r.width, 1)) {
        --r.y, ++r.height, --frame.offsetY;
    }
    if (frame.offsetY + r.height < frame.sourceHeight && r.y + r.height < image.height &&
        clearPixels(image, r.x, r.y + r.height, r.width, 1))
        ++r.height;
}

} // namespace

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

    // Checked aside first, so a sheet that fails adds nothing.
    std::vector<SheetFrame> usable;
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
        if (entry.trimmed())
            takeClearRing(texture->image(), entry);
        usable.push_back(std::move(entry));
    }
    bool anyListed = !sheet->frames.empty() || sheet->skipped > 0;
    if (usable.empty() && anyListed) {
        logf("sprite sheet '%s': none of its frames is usable; no frames added", sheetName.c_str());
        return false;
    }
    for (SheetFrame& frame : usable)
        frames_[frame.name] = SpriteFrame::create(
            texture.get(), frame.rect,
            {frame.offsetX, frame.offsetY, frame.sourceWidth, frame.sourceHeight}, frame.name);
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
