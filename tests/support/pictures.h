#pragma once
// Reading the built asset files in tests: pictures decoded with stb_image as the files are (not
// as the engine keeps them), files as bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace pictures {

inline const std::string kAssets = HUEMIND_ASSETS;

// Straight-alpha RGBA bytes, rows top to bottom.
struct Picture {
    int width = 0, height = 0;
    int channelsInFile = 0;
    bool sixteenBit = false;
    std::vector<std::uint8_t> rgba; // always decoded to 4 channels

    bool ok() const { return width > 0 && height > 0; }
    std::uint8_t alpha(int x, int y) const { return rgba[(std::size_t(y) * width + x) * 4 + 3]; }
    const std::uint8_t* pixel(int x, int y) const {
        return &rgba[(std::size_t(y) * width + x) * 4];
    }
};

// An empty picture when the file is missing or does not decode.
Picture load(const std::string& path);
std::vector<std::uint8_t> readBytes(const std::string& path);

} // namespace pictures
