#pragma once
// The installable web app's icons, drawn from the game's own art.

#include "Pictures.h"

#include <filesystem>

namespace artgen {

// Writes icon-192.png, icon-512.png and icon-maskable-512.png into `dir` (created when missing)
// from the finished pictures (shape frames and backdrops included). False, with a message on
// stderr, when something cannot be written.
bool writeAppIcons(const Pictures& pictures, const std::filesystem::path& dir);

// The desktop's icons, the plain icon at every size of the icon theme: icon-<size>.png for each
// of kDesktopIconSizes and icon.svg, the same drawing as paths (backdrop, pieces and outlines).
constexpr int kDesktopIconSizes[] = {48, 64, 128, 256, 512};
bool writeDesktopIcons(const Pictures& pictures, const std::filesystem::path& dir);

} // namespace artgen
