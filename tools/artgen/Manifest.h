#pragma once
// The asset manifest the game checks shipped files against.

#include <filesystem>

namespace artgen {

// Writes the manifest into `dir`: one line for every other file under it, sorted by name.
bool writeManifest(const std::filesystem::path& dir);

} // namespace artgen
