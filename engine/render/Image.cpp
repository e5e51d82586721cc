/*
 * Turns encoded image bytes into premultiplied pixels and writes such pixels back out as a
 * straight-alpha PNG. Input from memory and from a file meets in one decoder that returns its
 * failure reason instead of logging it, so each caller can log what it knows, a byte count or a
 * path. Saving divides the alpha back out, encodes into memory and then writes the file. Failures
 * are logged and come back as nullopt or false.
 */
#include "engine/render/Image.h"

#include "engine/core/Log.h"
#include "engine/core/ReadFile.h"
#include "engine/render/PixelMath.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <stb_image.h>
#include <stb_image_write.h>

namespace engine {

namespace {

// Decodes to premultiplied RGBA; on failure `reason` says why.
std::optional<Image> decode(const uint8_t* data, std::size_t size, const char*& reason) {
    if (!data || size == 0) {
        reason = "no data";
        return std::nullopt;
    }
    // stb_image takes the length as an int, so the cast below would mangle anything larger.
    if (size > static_cast<std::size_t>(INT_MAX)) {
        reason = "file too large";
        return std::nullopt;
    }
    int width = 0, height = 0, channels = 0;
    stbi_uc* decoded =
        stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4);
    if (!decoded) {
        reason = stbi_failure_reason();
        return std::nullopt;
    }
    Image image(width, height);
    const std::size_t bytes = image.pixels.size();
    for (std::size_t i = 0; i < bytes; i += 4) {
        uint32_t a = decoded[i + 3];
        // Colour shrinks with its alpha: 200 at alpha 128 gives 25600 / 255, stored as 100.
        image.pixels[i + 0] = static_cast<uint8_t>(pixel::div255(decoded[i + 0] * a));
        image.pixels[i + 1] = static_cast<uint8_t>(pixel::div255(decoded[i + 1] * a));
        image.pixels[i + 2] = static_cast<uint8_t>(pixel::div255(decoded[i + 2] * a));
        image.pixels[i + 3] = static_cast<uint8_t>(a);
    }
    stbi_image_free(decoded);
    return image;
}

} // namespace

std::optional<Image> decodeImage(const uint8_t* data, std::size_t size) {
    const char* reason = "";
    auto image = decode(data, size, reason);
    if (!image)
        logf("image: cannot decode %zu bytes: %s", size, reason);
    return image;
}

std::optional<Image> loadImageFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!readWholeFile(path, bytes, error)) {
        logf("image: cannot read '%s': %s", path.c_str(), error.c_str());
        return std::nullopt;
    }
    const char* reason = "";
    auto image = decode(bytes.data(), bytes.size(), reason);
    if (!image)
        logf("image: cannot decode '%s': %s", path.c_str(), reason);
    return image;
}

bool savePng(const Image& image, const std::string& path) {
    // The encoder reads width * height * 4 bytes from a buffer sized by `pixels`, so the two must
    // agree.
    if (image.empty() ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        logf("image: cannot save '%s': empty or malformed image", path.c_str());
        return false;
    }
    std::vector<uint8_t> straight(image.pixels.size());
    for (std::size_t i = 0; i < straight.size(); i += 4) {
        uint32_t a = image.pixels[i + 3];
        for (int c = 0; c < 3; ++c) {
            // Rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128. Alpha 0 would
            // divide by zero and has no colour to recover; a channel above its alpha, such as 200
            // at 100, comes to 510 and is cut to 255.
            uint32_t v = a ? (image.pixels[i + c] * 255u + a / 2) / a : 0;
            straight[i + c] = static_cast<uint8_t>(v < 255 ? v : 255);
        }
        straight[i + 3] = static_cast<uint8_t>(a);
    }
    // Encode to memory and write ourselves: stb's own file writer ignores short writes.
    std::vector<uint8_t> png;
    // Captures nothing, so it converts to the plain function pointer stb expects; the vector
    // travels through `context`.
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        auto* bytes = static_cast<const uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, straight.data(),
                                image.width * 4)) {
        logf("image: cannot encode '%s'", path.c_str());
        return false;
    }
    // Opened once encoding has succeeded, because "wb" empties an existing file at once.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        logf("image: cannot create '%s': %s", path.c_str(), std::strerror(errno));
        return false;
    }
    bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // Buffered bytes may reach the disk only at close, so a full disk can show up here after
    // fwrite reported success.
    if (std::fclose(file) != 0)
        written = false;
    if (!written)
        logf("image: cannot write '%s': %s", path.c_str(), std::strerror(errno));
    return written;
}

} // namespace engine
