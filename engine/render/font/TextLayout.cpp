// renderText: lays UTF-8 text out in lines and rasterises its glyphs into a coverage image.

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/font/FontFace.h"
#include "engine/render/font/Utf8.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// Larger text images are clipped: no label needs them, and a runaway string must not exhaust
// memory.
constexpr int kMaxSide = 16384;

struct PlacedGlyph {
    const Font::Impl* face;
    int index;
    float scale;
    float x; // pen position from the line's start
};

struct Line {
    std::vector<PlacedGlyph> glyphs;
    float width = 0;
};

struct Face {
    const Font::Impl* impl;
    float scale;
};

// The font that draws `cp`: the main one, else the first fallback that has it, else the main
// one's missing-glyph box.
std::pair<Face, int> pickGlyph(char32_t cp, const std::vector<Face>& faces) {
    for (const Face& face : faces)
        if (int index = stbtt_FindGlyphIndex(&face.impl->info, static_cast<int>(cp)))
            return {face, index};
    return {faces.front(), 0};
}

std::vector<Line> layOut(const std::vector<char32_t>& text, const std::vector<Face>& faces) {
    std::vector<Line> lines(1);
    const Font::Impl* previousFace = nullptr; // kerning pairs only within one font
    int previousIndex = 0;
    for (char32_t cp : text) {
        if (cp == '\n') {
            lines.emplace_back();
            previousFace = nullptr;
            continue;
        }
        if (cp == '\t')
            cp = ' ';
        else if (cp < 0x20 || cp == 0x7F)
            continue; // other control characters draw nothing
        Line& line = lines.back();
        auto [face, index] = pickGlyph(cp, faces);
        float pen = line.width;
        if (previousFace == face.impl)
            pen += face.scale * stbtt_GetGlyphKernAdvance(&face.impl->info, previousIndex, index);
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&face.impl->info, index, &advance, &bearing);
        line.glyphs.push_back({face.impl, index, face.scale, pen});
        line.width = pen + advance * face.scale;
        previousFace = face.impl;
        previousIndex = index;
    }
    return lines;
}

float alignOffset(float room, HAlign align) {
    switch (align) {
    case HAlign::Left:
        return 0;
    case HAlign::Center:
        return room / 2;
    case HAlign::Right:
        return room;
    }
    return 0;
}

float alignOffset(float room, VAlign align) {
    switch (align) {
    case VAlign::Top:
        return 0;
    case VAlign::Center:
        return room / 2;
    case VAlign::Bottom:
        return room;
    }
    return 0;
}

// Adds the glyph's coverage into the plane (saturating, so touching glyph edges stay smooth).
void drawGlyph(const PlacedGlyph& glyph, float x, int baseline, std::vector<uint8_t>& plane,
               int width, int height, std::vector<uint8_t>& scratch) {
    const stbtt_fontinfo* info = &glyph.face->info;
    const float left = std::floor(x), shift = x - left;
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBoxSubpixel(info, glyph.index, glyph.scale, glyph.scale, shift, 0, &x0, &y0,
                                    &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
        return;
    scratch.assign(static_cast<std::size_t>(w) * h, 0);
    stbtt_MakeGlyphBitmapSubpixel(info, scratch.data(), w, h, w, glyph.scale, glyph.scale, shift, 0,
                                  glyph.index);
    const int ox = static_cast<int>(left) + x0, oy = baseline + y0;
    for (int row = std::max(0, -oy); row < h && oy + row < height; ++row) {
        const uint8_t* src = scratch.data() + static_cast<std::size_t>(row) * w;
        uint8_t* dst = plane.data() + static_cast<std::size_t>(oy + row) * width;
        for (int col = std::max(0, -ox); col < w && ox + col < width; ++col) {
            unsigned sum = dst[ox + col] + src[col];
            dst[ox + col] = static_cast<uint8_t>(sum < 255 ? sum : 255);
        }
    }
}

// The size is the em size for every font, so fallback glyphs match the main font's.
std::vector<Face> facesAtSize(const Font& font, const std::vector<const Font*>& fallbacks,
                              float pixelSize) {
    auto face = [&](const Font& f) {
        return Face{&f.impl(), stbtt_ScaleForMappingEmToPixels(&f.impl().info, pixelSize)};
    };
    std::vector<Face> faces{face(font)};
    for (const Font* f : fallbacks)
        if (f)
            faces.push_back(face(*f));
    return faces;
}

// The laid-out lines and the block's measures, in pixels.
struct Block {
    std::vector<Line> lines;
    float width = 0;
    float lineHeight = 0, ascent = 0; // the main font's
    float height() const { return lines.size() * lineHeight; }
};

Block layOutBlock(const std::string& utf8, const std::vector<Face>& faces) {
    Block block;
    const Font::Impl& main = *faces.front().impl;
    const float scale = faces.front().scale;
    block.lineHeight = (main.ascent - main.descent + main.lineGap) * scale;
    block.ascent = main.ascent * scale;
    block.lines = layOut(decodeUtf8(utf8), faces);
    for (const Line& line : block.lines)
        block.width = std::max(block.width, line.width);
    return block;
}

// The image's size: the fixed box, else the block rounded up; clipped to kMaxSide with a log
// line.
void imageSize(const RenderedText& out, const TextStyle& style, int& width, int& height) {
    // Capped before converting, so that even an absurd block stays a defined int.
    auto side = [](float v) { return static_cast<int>(std::min(v, float(kMaxSide + 1))); };
    width = style.boxWidth > 0 ? style.boxWidth : side(out.width);
    height = style.boxHeight > 0 ? style.boxHeight : side(out.height);
    if (!(out.width <= kMaxSide && out.height <= kMaxSide && width <= kMaxSide &&
          height <= kMaxSide)) {
        logf("text: a %gx%g block in a %dx%d image is clipped to %d pixels a side", out.width,
             out.height, width, height, kMaxSide);
        width = std::min(width, kMaxSide);
        height = std::min(height, kMaxSide);
    }
}

// Every glyph's coverage in a width x height plane, the block placed in the box by the
// alignments (without a box the block is the plane).
std::vector<uint8_t> coveragePlane(const Block& block, const TextStyle& style, int width,
                                   int height) {
    const float blockX = style.boxWidth > 0 ? alignOffset(width - block.width, style.hAlign) : 0;
    const float blockY =
        style.boxHeight > 0 ? alignOffset(height - block.height(), style.vAlign) : 0;
    std::vector<uint8_t> plane(static_cast<std::size_t>(width) * height, 0);
    std::vector<uint8_t> scratch;
    for (std::size_t i = 0; i < block.lines.size(); ++i) {
        const Line& line = block.lines[i];
        const float lineX = blockX + alignOffset(block.width - line.width, style.hAlign);
        // Whole-pixel baselines keep horizontal strokes crisp.
        const int baseline =
            static_cast<int>(std::lround(blockY + i * block.lineHeight + block.ascent));
        for (const PlacedGlyph& glyph : line.glyphs)
            drawGlyph(glyph, lineX + glyph.x, baseline, plane, width, height, scratch);
    }
    return plane;
}

// White, premultiplied: every channel is the coverage.
Image whiteImage(const std::vector<uint8_t>& plane, int width, int height) {
    Image image(width, height);
    for (std::size_t i = 0; i < plane.size(); ++i)
        std::fill_n(image.pixels.begin() + i * 4, 4, plane[i]);
    return image;
}

} // namespace

RenderedText renderText(const std::string& utf8, const Font& font,
                        const std::vector<const Font*>& fallbacks, const TextStyle& style) {
    RenderedText out;
    if (utf8.empty())
        return out;
    if (!(style.pixelSize > 0 && style.pixelSize <= kMaxSide)) {
        logf("text: font size %g cannot be drawn", style.pixelSize);
        return out;
    }
    // Lay out, measure, size the image, then draw the glyphs into it.
    const Block block = layOutBlock(utf8, facesAtSize(font, fallbacks, style.pixelSize));
    out.width = std::ceil(block.width);
    out.height = std::ceil(block.height());
    int width, height;
    imageSize(out, style, width, height);
    if (width <= 0 || height <= 0) {
        out.image = Image(std::max(width, 0), std::max(height, 0));
        return out;
    }
    out.image = whiteImage(coveragePlane(block, style, width, height), width, height);
    return out;
}

} // namespace engine
