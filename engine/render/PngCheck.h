#pragma once
// A look at image bytes before stb_image decodes them, for what that decoder mishandles.

#include <cstddef>
#include <cstdint>

namespace engine {

// Why `data` must not be handed to the image decoder, or nullptr: it is not a PNG, or a PNG the
// decoder mishandles.
const char* pngProblem(const uint8_t* data, std::size_t size);

} // namespace engine
