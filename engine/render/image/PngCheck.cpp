#include "engine/render/PngCheck.h"

#include "engine/render/Image.h"

#include <cstring>

namespace engine {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The decoder allocates the whole image from the header alone, so a few bytes can ask for
// gigabytes: an image may take what the picture budget allows a decode (Image.h; 4096 x 4096),
// no side longer than half the frame's. No asset comes near these (the largest is 1920 x 2304).
constexpr uint32_t kMaxSide = kMaxImageSide / 2;

uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

} // namespace

const char* pngProblem(const uint8_t* data, std::size_t size) {
    // The decoder also reads formats without a signature (TGA), which any damaged bytes resemble;
    // the game ships PNG only.
    if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0)
        return "not a PNG image";
    if (size >= 24 && std::memcmp(data + 12, "IHDR", 4) == 0) {
        uint32_t width = be32(data + 16), height = be32(data + 20);
        if (width > kMaxSide || height > kMaxSide ||
            uint64_t(width) * height * 4 > kMaxDecodedImageBytes)
            return "the image is larger than any the game can use";
    }
    // stb_image copies an empty first image data chunk into a buffer it has not allocated yet,
    // and allocates room for an image data chunk before it sees whether the file holds it.
    bool firstData = true;
    for (std::size_t at = sizeof kSignature; size - at >= 8;) {
        const uint64_t length = be32(data + at), room = size - at - 8;
        const bool imageData = std::memcmp(data + at + 4, "IDAT", 4) == 0;
        if (imageData && length == 0 && firstData)
            return "an empty first image data chunk";
        if (imageData && length > room)
            return "an image data chunk runs past the end of the file";
        if (std::memcmp(data + at + 4, "IEND", 4) == 0 || length + 4 > room)
            break; // the decoder reports what is left itself
        firstData = firstData && !imageData;
        at += 12 + length;
    }
    return nullptr;
}

} // namespace engine
