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

// The whole file, or nothing (with a log line naming the file and the reason).
std::optional<std::vector<uint8_t>> readFile(const std::string& path);
// The same without logging: on failure `errorNumber` holds the errno value. For callers that
// treat some failures as normal, and for threads that must not log.
std::optional<std::vector<uint8_t>> tryReadFile(const std::string& path, int& errorNumber);

} // namespace engine::file_system
