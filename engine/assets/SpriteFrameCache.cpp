#include "engine/assets/SpriteFrameCache.h"

#include "engine/assets/SpriteSheet.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace engine {

namespace {

// Bounds the frames' whole sizes a description may claim, so a damaged one cannot ask for a
// texture of any size.
constexpr int kWholeSideLimit = 16384;
constexpr long long kWholePixelLimit = 1LL << 26;

// Sprites draw a frame's whole rectangle, so trimmed frames get their clear margins back: the
// frames are laid out whole in one column and their trimmed pixels copied into place. Each frame
// starts on a tile of the texture, with at least two clear pixels around it, as it would in a
// picture of its own, so that draws of it find as many clear and flat tiles (turned pieces draw
// twice as fast with them). The frames' rectangles then name their place in the returned
// texture; nothing when it would be too large.
constexpr int kAlign = Texture::kTileSide;
long long alignUp(long long v) {
    return (v + kAlign - 1) / kAlign * kAlign;
}

Texture* wholeFrames(const Texture& trimmed, std::vector<SheetFrame>& frames,
                     const std::string& sheetName, const std::string& textureName) {
    long long width = 0, height = kAlign;
    for (const SheetFrame& frame : frames) {
        width = std::max<long long>(width, kAlign + frame.sourceWidth + 2LL);
        height = alignUp(height + frame.sourceHeight + 2LL);
    }
    if (width > kWholeSideLimit || height > kWholeSideLimit || width * height > kWholePixelLimit) {
        logf("sprite sheet '%s': its whole frames would need a %lldx%lld texture; no frames added",
             sheetName.c_str(), width, height);
        return nullptr;
    }
    Image whole(static_cast<int>(width), static_cast<int>(height));
    const Image& source = trimmed.image();
    int y = kAlign;
    for (SheetFrame& frame : frames) {
        const PixelRect& r = frame.rect;
        for (int row = 0; row < r.height; ++row)
            std::memcpy(whole.row(y + frame.offsetY + row) + (kAlign + frame.offsetX) * 4,
                        source.row(r.y + row) + r.x * 4, static_cast<std::size_t>(r.width) * 4);
        frame.rect = {kAlign, y, frame.sourceWidth, frame.sourceHeight};
        frame.offsetX = frame.offsetY = 0;
        y = static_cast<int>(alignUp(y + frame.sourceHeight + 2LL));
    }
    return Texture::create(std::move(whole), textureName);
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
        usable.push_back(std::move(entry));
    }
    bool anyListed = !sheet->frames.empty() || sheet->skipped > 0;
    if (usable.empty() && anyListed) {
        logf("sprite sheet '%s': none of its frames is usable; no frames added", sheetName.c_str());
        return false;
    }
    bool anyTrimmed = std::any_of(usable.begin(), usable.end(),
                                  [](const SheetFrame& frame) { return frame.trimmed(); });
    if (anyTrimmed) {
        texture = wholeFrames(*texture, usable, sheetName, textureName);
        if (!texture)
            return false;
        // Only the whole frames are drawn from; the trimmed image would be held twice.
        textures_.remove(textureName);
    }
    for (SheetFrame& frame : usable)
        frames_[frame.name] = SpriteFrame::create(texture.get(), frame.rect, frame.name);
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
