#pragma once
// A CPU image: premultiplied RGBA8, rows top first. The one pixel format of the engine.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width * height * 4 bytes, premultiplied RGBA, row 0 on top

    Image() = default;
    Image(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4, 0) {}
    bool empty() const { return width <= 0 || height <= 0; }
    uint8_t* row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width * 4; }
    const uint8_t* row(int y) const {
        return pixels.data() + static_cast<std::size_t>(y) * width * 4;
    }
};

// Decodes a PNG (or any format stb_image reads) and premultiplies it. Nothing on failure.
std::optional<Image> decodeImage(const uint8_t* data, std::size_t size);
std::optional<Image> loadImageFile(const std::string& path);
// Writes straight (un-premultiplied) RGBA PNG. False when the file cannot be written.
bool savePng(const Image& image, const std::string& path);

} // namespace engine
