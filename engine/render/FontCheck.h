#pragma once
// Checks a font file before stb_truetype reads it. The library follows every offset and count in
// the file without a bound of its own, so a damaged or hostile file could make it read outside the
// file, loop for ages or overflow; this walks the same structures it will walk, with bounds.

#include <cstdint>
#include <vector>

namespace engine {

// Why face `faceIndex` of `data` must not be handed to stb_truetype, or nullptr when it is safe.
const char* fontFileProblem(const std::vector<uint8_t>& data, int faceIndex);

} // namespace engine
