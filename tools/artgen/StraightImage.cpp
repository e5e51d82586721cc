/*
 * Converts pictures between Cairo's premultiplied 32-bit pixels and straight RGBA bytes, tints
 * them and saves them as PNG. The two conversions mirror each other, dividing colour by alpha one
 * way and multiplying it back the other, both rounding to nearest.
 */
#include "StraightImage.h"

#include <cstdio>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace artgen {

// The surface must be an ARGB32 image surface, since each pixel is read as one 32-bit word.
StraightImage imageFromSurface(cairo_surface_t* surface) {
    // Drawing still pending must reach memory before the pixels are read directly.
    cairo_surface_flush(surface);
    StraightImage image;
    image.width = cairo_image_surface_get_width(surface);
    image.height = cairo_image_surface_get_height(surface);
    image.rgba.resize(std::size_t(image.width) * image.height * 4);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
        for (int x = 0; x < image.width; ++x) {
            std::uint32_t argb = row[x];
            unsigned a = argb >> 24;
            std::uint8_t* out = &image.rgba[(std::size_t(y) * image.width + x) * 4];
            // Also keeps the division by alpha below from dividing by zero.
            if (a == 0) {
                out[0] = out[1] = out[2] = out[3] =
                    0; // fully transparent is always transparent black
                continue;
            }
            // Adding a / 2 rounds to nearest: c = 64 at a = 128 gives 16384 / 128 = 128.
            // Premultiplied c never exceeds a, so the result fits a byte.
            auto straight = [a](unsigned c) { return std::uint8_t((c * 255 + a / 2) / a); };
            out[0] = straight((argb >> 16) & 0xff);
            out[1] = straight((argb >> 8) & 0xff);
            out[2] = straight(argb & 0xff);
            out[3] = std::uint8_t(a);
        }
    }
    return image;
}

// The caller owns the returned surface and must destroy it.
cairo_surface_t* surfaceFromImage(const StraightImage& image) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.pixel(x, y);
            unsigned a = p[3];
            // 128 at alpha 128 gives 16511 / 255 = 64, undoing the example above.
            auto pre = [a](unsigned c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (pre(p[0]) << 16) | (pre(p[1]) << 8) | pre(p[2]);
        }
    }
    // Cairo must be told that its memory was changed behind its back.
    cairo_surface_mark_dirty(surface);
    return surface;
}

StraightImage tinted(const StraightImage& image, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    StraightImage out = image;
    const std::uint8_t tint[3] = {r, g, b};
    for (std::size_t i = 0; i < out.rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            out.rgba[i + c] = std::uint8_t(out.rgba[i + c] * tint[c] / 255);
    return out;
}

bool writePng(const StraightImage& image, const std::string& path) {
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                        image.width * 4)) {
        std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace artgen
