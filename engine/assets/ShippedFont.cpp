/*
 * Turns an asset name into a path and passes the font cache a check that compares the file's bytes
 * with the manifest under that name.
 */
#include "engine/assets/ShippedFont.h"

#include "engine/assets/AssetManifest.h"
#include "engine/assets/FileSystem.h"

namespace engine {

std::shared_ptr<Font> shippedFont(FontCache& fonts, const std::string& assetName) {
    std::string path = file_system::assetPath(assetName);
    if (path.empty())
        return nullptr;
    return fonts.get(path, [&](const std::vector<uint8_t>& bytes) {
        return asset_manifest::mismatch(assetName, bytes);
    });
}

} // namespace engine
