#pragma once
// UTF-8 to code points for text layout.

#include <string_view>
#include <vector>

namespace engine {

// Malformed input (stray continuation bytes, truncated or overlong sequences, surrogates,
// values past U+10FFFF) becomes U+FFFD, one per offending sequence, and decoding goes on.
std::vector<char32_t> decodeUtf8(std::string_view text);

} // namespace engine
