#pragma once
// A finished picture: 8-bit RGBA with straight alpha, rows top to bottom, as the PNG files hold it.
// (The engine's own Image is premultiplied; this one never is.)

#include <cairo.h>
#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

struct StraightImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4 bytes

    const std::uint8_t* pixel(int x, int y) const {
        return &rgba[(std::size_t(y) * width + x) * 4];
    }
};

// Cairo draws premultiplied native-endian ARGB; the game wants straight RGBA bytes.
StraightImage imageFromSurface(cairo_surface_t* surface);
// The reverse, for drawing a finished picture into another one (sheet, contact sheet, help pages).
cairo_surface_t* surfaceFromImage(const StraightImage& image);

// The picture with every colour multiplied by a tint, as the engine tints a sprite.
StraightImage tinted(const StraightImage& image, std::uint8_t r, std::uint8_t g, std::uint8_t b);

// Writes a PNG; false (and a message on stderr) when the file cannot be written.
bool writePng(const StraightImage& image, const std::string& path);

} // namespace artgen
