#pragma once
// Font::Impl: the font file's bytes and the stb_truetype face that reads them in place.

#include "engine/render/Font.h"

#include <cstdint>
#include <stb_truetype.h>
#include <string>
#include <vector>

namespace engine {

struct Font::Impl {
    std::string path;
    std::vector<uint8_t> data; // must outlive `info`, which points into it
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0; // font units
};

} // namespace engine
