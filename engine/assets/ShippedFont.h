#pragma once
// A font of the asset folder, by asset name: refused (with a log line) when the asset manifest
// says the file is not the one shipped, then checked and loaded once like any font.

#include "engine/render/Font.h"

#include <memory>
#include <string>

namespace engine {

// Cached in `fonts`.
std::shared_ptr<Font> shippedFont(FontCache& fonts, const std::string& assetName);

} // namespace engine
