#pragma once
// SHA-256 of a byte string, as 64 lower-case hex digits. The asset build records each shipped
// file's digest and the game compares against it, so both sides must compute it the same way.

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

std::string sha256Hex(const uint8_t* data, std::size_t size);

} // namespace engine
