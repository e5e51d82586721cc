#pragma once
// A CPU image: premultiplied RGBA8, rows top first. The one pixel format of the engine.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The largest picture the engine will allocate, whatever a window, a script or a file asks for:
// each side at most kMaxImageSide pixels and the whole at most kMaxImageBytes. A frame may use
// it all (8192 x 8192, or 16384 x 4096: past any screen in use); a decoded image a quarter of it
// (four decode at once), and a PNG no more than kMaxImageFileBytes on disk.
constexpr int kMaxImageSide = 16384;
constexpr std::size_t kMaxImageBytes = std::size_t(256) << 20;
constexpr std::size_t kMaxDecodedImageBytes = kMaxImageBytes / 4;
constexpr std::size_t kMaxImageFileBytes = std::size_t(64) << 20;

// Whether a picture of `width` x `height` stays within those limits (a frame's); the product is
// worked out without overflow for any int.
constexpr bool fitsImageLimits(long long width, long long height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           static_cast<std::size_t>(width * height) * 4 <= kMaxImageBytes;
}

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

// Decodes a PNG and premultiplies it. Nothing on failure (other formats included).
std::optional<Image> decodeImage(const uint8_t* data, std::size_t size);
std::optional<Image> loadImageFile(const std::string& path);
// Writes straight (un-premultiplied) RGBA PNG. False when the file cannot be written.
bool savePng(const Image& image, const std::string& path);

} // namespace engine
