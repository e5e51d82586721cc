#pragma once
// Replacing a small file so that a crash at any moment leaves the old or the new content, never
// a mixture, and the new content is on the disk when the call returns.

#include <string>
#include <string_view>

namespace engine {

// Writes path.tmp, syncs it, optionally keeps the file being replaced as path.bak, renames
// path.tmp over path and syncs the folder. On failure logs why, leaves `path` as it was and
// returns false.
bool replaceFileDurably(const std::string& path, std::string_view content, bool keepBackup);

std::string backupPathOf(const std::string& path);

} // namespace engine
