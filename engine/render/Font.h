#pragma once
// TrueType fonts and text layout (stb_truetype). Text renders to a white, premultiplied image
// whose alpha is the glyph coverage; labels tint it.

#include "engine/render/Image.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

// The most bytes a font file may hold: the largest fonts in use (all of a script's characters)
// stay well below.
constexpr std::size_t kMaxFontFileBytes = std::size_t(32) << 20;

class Font {
public:
    // Why a file's bytes must not be loaded (empty when they may): a check the caller adds in
    // front of the font's own structure check, such as the asset manifest's.
    using FileCheck = std::function<std::string(const std::vector<uint8_t>& bytes)>;

    // Loads a .ttf/.otf (first face) or a face of a .ttc. Null (with a log line) when the file
    // is missing, refused by `check`, or broken.
    static std::shared_ptr<Font> load(const std::string& path, int faceIndex = 0,
                                      const FileCheck& check = {});
    // The same from bytes in memory; `name` stands for the file in log lines and path().
    static std::shared_ptr<Font> fromBytes(const std::string& name, std::vector<uint8_t> bytes,
                                           int faceIndex = 0);
    ~Font();
    bool hasGlyph(char32_t codepoint) const;
    const std::string& path() const;

    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

struct TextStyle {
    float pixelSize = 12;            // the font size in canvas pixels (design size x content scale)
    HAlign hAlign = HAlign::Left;    // alignment of lines within the text block
    VAlign vAlign = VAlign::Top;     // placement of the block in a fixed box, if one is given
    int boxWidth = 0, boxHeight = 0; // 0 = size the image to the text
};

struct RenderedText {
    Image image;     // the text block (or the fixed box), white glyphs, premultiplied
    float width = 0; // the block's size in pixels, before any fixed box
    float height = 0;
};

// Lays out UTF-8 text ('\n' breaks lines) with `font`, taking glyphs missing from it from the
// fallbacks in order. Every line has the font's line height, so an empty line still takes space.
RenderedText renderText(const std::string& utf8, const Font& font,
                        const std::vector<const Font*>& fallbacks, const TextStyle& style);

// Fonts by file path, each loaded once. The stage owns the one the labels use.
class FontCache {
public:
    // Null when the font cannot be loaded (or `check`, run on its bytes the first time, refuses
    // it). Failures are not remembered, so a font that appears
    // later (an asset build) still loads.
    std::shared_ptr<Font> get(const std::string& path, const Font::FileCheck& check = {});
    void clear() { fonts_.clear(); }

private:
    std::map<std::string, std::shared_ptr<Font>> fonts_;
};

} // namespace engine
