#pragma once
// The read-only asset folder: where asset names point, and reading them whole. The files the game
// writes go through the platform's FileStorage instead.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine::file_system {

// The folder asset names are relative to (--assets DIR). The platform sets it at start-up.
void setAssetRoot(std::string dir);
const std::string& assetRoot();

// root + "/" + name. Names must stay inside the root: an empty or absolute name, or one with a
// ".." component, gives "" and a log line.
std::string assetPath(const std::string& name);

// The most bytes an asset file of each kind may hold: far above any the game ships, and low
// enough that a damaged or foreign file cannot fill the memory. Images have theirs beside the
// decoder (kMaxImageFileBytes), fonts beside the font loader (kMaxFontFileBytes).
constexpr std::size_t kMaxTextAssetBytes = std::size_t(4) << 20; // sheets, the manifest

// The whole file, or nothing (with a log line naming the file and the reason). Only a regular
// file of at most `limit` bytes is read (engine/core/ReadFile.h): anything else is as missing.
std::optional<std::vector<uint8_t>> readFile(const std::string& path, std::size_t limit);
// The same without logging: on failure `errorNumber` holds the errno value (or
// kNotARegularFile; readErrorText says either). For callers that treat some failures as normal,
// and for threads that must not log.
std::optional<std::vector<uint8_t>> tryReadFile(const std::string& path, std::size_t limit,
                                                int& errorNumber);

} // namespace engine::file_system
