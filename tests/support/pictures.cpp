/*
 * Reads asset files straight from disk, either decoded to pixels or as raw bytes.
 */
#include "pictures.h"

#include <fstream>
#include <iterator>
#include <stb_image.h> // compiled once, in the engine

namespace pictures {

Picture load(const std::string& path) {
    Picture picture;
    int w = 0, h = 0, n = 0;
    // The 4 forces RGBA output; n still receives the file's own channel count.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data)
        return picture;
    picture.width = w;
    picture.height = h;
    picture.channelsInFile = n;
    // Asked of the file again, because stbi_load gives 8-bit samples whatever the source depth.
    picture.sixteenBit = stbi_is_16_bit(path.c_str()) != 0;
    // Widening w first keeps the product out of int range limits.
    picture.rgba.assign(data, data + std::size_t(w) * h * 4);
    stbi_image_free(data);
    return picture;
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace pictures
