#pragma once
// Reads a whole file into memory in one go (images and fonts are decoded from memory).

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// False (with the reason in `error`) when the file cannot be opened or read.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string& error);

} // namespace engine
