#pragma once
// Reads a whole file into memory in one go: images, fonts, sheet descriptions and the store are
// all decoded from memory. Standard C I/O only, so every platform's file system serves it.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// False when the file cannot be opened or read: `errorNumber` holds the errno value (ENOENT for a
// missing file) and `out` is empty.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& out, int& errorNumber);
// The same with the reason as text.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string& error);

} // namespace engine
