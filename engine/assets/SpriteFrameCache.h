#pragma once
// Sprite frames by name, filled from sheet descriptions (see SpriteSheet.h).

#include "engine/assets/SpriteFrame.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Ref.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace engine {

class SpriteFrameCache {
public:
    // The current stage's cache (defined with the stage, scene/Stage.cpp).
    static SpriteFrameCache& instance();
    // Sheet textures are loaded through `textures`, which must outlive this cache.
    explicit SpriteFrameCache(TextureCache& textures) : textures_(textures) {}
    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

    // Reads the sheet (an asset name), loads its texture through the texture cache and adds
    // its frames, replacing frames of the same name. Each frame is cut out into a texture of its
    // own, holding the sheet's 8 x 8 tiles under it (so its rectangle keeps its place on the tile
    // grid), and the sheet's texture leaves the texture cache: its pixels live on in the frames.
    // Bad entries and rectangles outside the texture are logged and skipped. False, with nothing
    // added, when the sheet or its texture cannot be read or when none of its frames is usable.
    bool addSpriteFramesWithFile(const std::string& sheetName);
    bool isLoaded(const std::string& sheetName) const {
        return loadedSheets_.count(sheetName) != 0;
    }
    // nullptr (and a log line) when absent.
    SpriteFrame* find(const std::string& frameName) const;
    // Forgets every frame and which sheets were loaded.
    void removeAll();

private:
    TextureCache& textures_;
    std::unordered_map<std::string, Ptr<SpriteFrame>> frames_;
    std::unordered_set<std::string> loadedSheets_;
};

} // namespace engine
