#include "engine/assets/SpriteFrameCache.h"

#include "engine/assets/SpriteSheet.h"
#include "engine/core/Log.h"

#include <vector>

namespace engine {

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetName) {
    auto sheet = readSpriteSheet(sheetName);
    if (!sheet)
        return false;

    const std::string& textureName = sheet->texture;
    Texture* texture = textures_.addImage(textureName);
    if (!texture) {
        logf("sprite sheet '%s': its texture '%s' cannot be loaded; no frames added",
             sheetName.c_str(), textureName.c_str());
        return false;
    }

    // Built aside first, so a sheet that fails adds nothing.
    std::vector<Ptr<SpriteFrame>> usable;
    for (SheetFrame& entry : sheet->frames) {
        const PixelRect& r = entry.rect;
        if (!fitsTexture(r, *texture)) {
            logf("sprite sheet '%s': frame '%s' skipped: rect [%d, %d, %d, %d] leaves the %dx%d "
                 "texture '%s'",
                 sheetName.c_str(), entry.name.c_str(), r.x, r.y, r.width, r.height,
                 texture->width(), texture->height(), textureName.c_str());
            continue;
        }
        usable.emplace_back(SpriteFrame::create(texture, r, std::move(entry.name)));
    }
    bool anyListed = !sheet->frames.empty() || sheet->skipped > 0;
    if (usable.empty() && anyListed) {
        logf("sprite sheet '%s': none of its frames is usable; no frames added", sheetName.c_str());
        return false;
    }
    for (Ptr<SpriteFrame>& frame : usable) {
        std::string name = frame->name();
        frames_[name] = std::move(frame);
    }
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
