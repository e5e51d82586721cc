/*
 * Draws short strings with fonts installed on the system and checks sizes, placement and colour,
 * then feeds font loading with broken files. The drawing tests share a Latin font loaded before
 * each test, pass through draw to renderText, and measure the result by the bounds of its visible
 * pixels. Expected positions have tolerances because glyph shapes do not fill their advance
 * exactly. Tests whose font is not installed skip, or leave out the cases that need it.
 */
#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "file_fixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

const char* const kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// A .ttc file is a collection of several faces, which is why loading it takes a face index.
const char* const kChineseFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// Where ink is, in image pixels: [x0, x1) x [y0, y1); empty when nothing is drawn.
struct Ink {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0; }
    float centreX() const { return (x0 + x1) / 2.0f; }
    float centreY() const { return (y0 + y1) / 2.0f; }
};

// Scans the given rows for pixels with alpha above 64, so faint antialiased fringes do not widen
// the bounds. Rows count from the top of the whole image, also when a part is scanned.
Ink inkIn(const Image& image, int rowBegin, int rowEnd) {
    // Starts inside out, with the low edges at the far side and the high ones at 0, so the first
    // hit sets all four. Without a hit x1 stays 0 and empty() is true.
    Ink ink{image.width, image.height, 0, 0};
    for (int y = rowBegin; y < rowEnd; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.row(y)[x * 4 + 3] > 64) {
                // The high edges are one past the pixel, to match the half-open ranges: a lone
                // pixel at x = 5 gives 5 to 6.
                ink.x0 = std::min(ink.x0, x), ink.x1 = std::max(ink.x1, x + 1);
                ink.y0 = std::min(ink.y0, y), ink.y1 = std::max(ink.y1, y + 1);
            }
    return ink;
}
Ink inkIn(const Image& image) {
    return inkIn(image, 0, image.height);
}

class Text : public ::testing::Test {
protected:
    // A skip or a failed assertion here keeps the test body from running, so the tests may use
    // latin without checking it.
    void SetUp() override {
        if (!fs::exists(kLatinFont))
            GTEST_SKIP() << kLatinFont << " is not installed";
        latin = Font::load(kLatinFont);
        ASSERT_TRUE(latin);
    }
    // The fallbacks are plain pointers without ownership; the caller must keep those fonts alive
    // during the call.
    RenderedText draw(const std::string& text, TextStyle style = {},
                      std::vector<const Font*> fallbacks = {}) {
        return renderText(text, *latin, fallbacks, style);
    }
    std::shared_ptr<Font> latin;
};

TEST_F(Text, LatinDrawsWhitePremultipliedCoverage) {
    RenderedText one = draw("Hello", {.pixelSize = 24});
    EXPECT_EQ(one.image.width, static_cast<int>(one.width));
    EXPECT_EQ(one.image.height, static_cast<int>(one.height));
    // Five letters at 24 pixels must come out between 48 and 120 wide: loose bounds that allow for
    // another font release but catch a wrong scale.
    EXPECT_GT(one.width, 24 * 2);
    EXPECT_LT(one.width, 24 * 5);
    EXPECT_GE(one.height, 24);
    EXPECT_LE(one.height, 24 * 1.5);
    EXPECT_FALSE(inkIn(one.image).empty());
    // White text in premultiplied form has all three colours equal to the alpha, the coverage, in
    // each pixel.
    for (std::size_t i = 0; i < one.image.pixels.size(); i += 4)
        ASSERT_TRUE(one.image.pixels[i] == one.image.pixels[i + 3] &&
                    one.image.pixels[i + 1] == one.image.pixels[i + 3] &&
                    one.image.pixels[i + 2] == one.image.pixels[i + 3]);
}

TEST_F(Text, LinesStackAndAlign) {
    const float lineHeight = draw("Hello", {.pixelSize = 24}).height;
    RenderedText two = draw("Hi\nHello world", {.pixelSize = 24, .hAlign = HAlign::Center});
    EXPECT_NEAR(two.height, 2 * lineHeight, 1);
    // The block is as wide as its widest line, so the short line adds nothing.
    EXPECT_EQ(two.width, draw("Hello world", {.pixelSize = 24}).width);
    // Both lines take the same height, so half the image separates them. Alignment does not change
    // the height, so the split serves the right and left aligned images too.
    const int split = two.image.height / 2;
    Ink first = inkIn(two.image, 0, split), second = inkIn(two.image, split, two.image.height);
    EXPECT_NEAR(first.centreX(), two.width / 2, 2);
    EXPECT_NEAR(second.centreX(), two.width / 2, 2);

    RenderedText right = draw("Hi\nHello world", {.pixelSize = 24, .hAlign = HAlign::Right});
    // The short line is the one to look at: the long one fills the width under any alignment.
    EXPECT_NEAR(inkIn(right.image, 0, split).x1, right.width, 3);
    RenderedText left = draw("Hi\nHello world", {.pixelSize = 24, .hAlign = HAlign::Left});
    EXPECT_LE(inkIn(left.image, 0, split).x0, 3);

    // An empty line still takes its height.
    EXPECT_NEAR(draw("A\n\nB", {.pixelSize = 24}).height, 3 * lineHeight, 1);
}

TEST_F(Text, FixedBoxPlacesTheBlock) {
    struct Case {
        HAlign h;
        VAlign v;
        float expectX, expectY; // where the ink's centre should be in a 200 x 100 box
    };
    // The corner cases mirror each other: 20 from the left and 180 = 200 - 20, 12 from the top and
    // 88 = 100 - 12. The sideways tolerance is wide, as the text's half width is an estimate.
    for (const Case& c :
         {Case{HAlign::Center, VAlign::Center, 100, 50}, Case{HAlign::Left, VAlign::Top, 20, 12},
          Case{HAlign::Right, VAlign::Bottom, 180, 88}}) {
        RenderedText box = draw(
            "Hello",
            {.pixelSize = 24, .hAlign = c.h, .vAlign = c.v, .boxWidth = 200, .boxHeight = 100});
        ASSERT_EQ(box.image.width, 200);
        ASSERT_EQ(box.image.height, 100);
        // With a fixed box the image takes the box's size, while width still reports the text
        // alone.
        EXPECT_EQ(box.width, draw("Hello", {.pixelSize = 24}).width);
        Ink ink = inkIn(box.image);
        EXPECT_NEAR(ink.centreX(), c.expectX, 25) << int(c.h);
        EXPECT_NEAR(ink.centreY(), c.expectY, 8) << int(c.v);
    }
}

TEST_F(Text, EmptyAndMalformedTextNeverFail) {
    RenderedText empty = draw("", {.pixelSize = 24});
    EXPECT_EQ(empty.image.width, 0);
    EXPECT_EQ(empty.image.height, 0);
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, 0);

    // Three kinds of bad UTF-8: a byte that is never valid, a lead byte followed by a bracket
    // instead of a continuation, and a three-byte sequence cut off by the end. The text must be
    // wider than "A(", so the bad bytes take up room and are not dropped silently.
    RenderedText broken = draw("A\xFF\xC3(\xE4\xBD", {.pixelSize = 24});
    EXPECT_FALSE(inkIn(broken.image).empty());
    EXPECT_GT(broken.width, draw("A(", {.pixelSize = 24}).width);

    std::vector<std::string> log;
    LogSink previous = setLogSink([&](std::string_view line) { log.emplace_back(line); });
    EXPECT_TRUE(draw("A", {.pixelSize = 0}).image.empty());
    // NaN makes every ordered comparison false, so a check for sizes at or below zero would not
    // catch it by itself.
    EXPECT_TRUE(draw("A", {.pixelSize = NAN}).image.empty());
    // The sink refers to the local log, so the previous one has to be back before this test
    // returns.
    setLogSink(std::move(previous));
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(Text, ChineseDrawsFromItsOwnFontOrAsFallback) {
    if (!fs::exists(kChineseFont))
        GTEST_SKIP() << kChineseFont << " is not installed";
    auto chinese = Font::load(kChineseFont, 0);
    ASSERT_TRUE(chinese);
    ASSERT_TRUE(chinese->hasGlyph(U'你'));
    // Needed for the fallback part below: if the Latin font had the character, the fallback would
    // never be asked.
    ASSERT_FALSE(latin->hasGlyph(U'你'));

    RenderedText own = renderText("你好", *chinese, {}, {.pixelSize = 32});
    EXPECT_FALSE(inkIn(own.image).empty());
    EXPECT_NEAR(own.width, 64, 2); // CJK ideographs advance one em each
    EXPECT_GT(renderText("你好\n你好", *chinese, {}, {.pixelSize = 32}).height, own.height);

    RenderedText mixed = draw("A你好", {.pixelSize = 32}, {chinese.get()});
    EXPECT_NEAR(mixed.width, draw("A", {.pixelSize = 32}).width + own.width, 2);
    // Without the fallback the ideographs are the Latin font's missing-glyph boxes.
    EXPECT_NE(draw("A你好", {.pixelSize = 32}).width, mixed.width);
    Ink ideographs = inkIn(mixed.image);
    // The ink must come close to the right edge, which shows that the ideographs were drawn and
    // did not just advance the width.
    EXPECT_GT(ideographs.x1, mixed.width - 8);
}

class FontFiles : public FileFixture {
protected:
    std::string write(const char* name, const std::vector<char>& bytes) {
        std::string path = (dir_ / name).string();
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before its path is returned.
        std::ofstream(path, std::ios::binary).write(bytes.data(), bytes.size());
        return path;
    }
};

TEST_F(FontFiles, BrokenOrMissingFontsGiveNullAndALogLine) {
    std::vector<char> real;
    if (fs::exists(kLatinFont)) {
        std::ifstream in(kLatinFont, std::ios::binary);
        real.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<std::string> paths = {(dir_ / "missing.ttf").string(), write("empty.ttf", {}),
                                      write("short.ttf", {'\0', '\1', '\0'}),
                                      write("garbage.ttf", std::vector<char>(4096, 'x'))};
    if (!real.empty()) {
        paths.push_back(write("truncated.ttf", {real.begin(), real.begin() + 2000}));
        // Forty bytes hold the 12-byte header, one full 16-byte table record and 12 bytes of the
        // next.
        paths.push_back(write("headless.ttf", {real.begin(), real.begin() + 40}));
        // Lines 30000 units apart, as a fuzzer found: every label would be a giant image.
        auto u32 = [&](std::size_t at) {
            // Font numbers are stored highest byte first. The cast to uint8_t comes before
            // widening because char may be signed, and 0xF0 would otherwise spread ones over the
            // upper bits.
            return uint32_t(uint8_t(real[at])) << 24 | uint32_t(uint8_t(real[at + 1])) << 16 |
                   uint32_t(uint8_t(real[at + 2])) << 8 | uint8_t(real[at + 3]);
        };
        std::vector<char> spaced = real;
        // Table records follow the 12-byte header, 16 bytes each, with the name first and the
        // table's offset at byte 8.
        for (std::size_t table = 12; table + 16 <= real.size(); table += 16)
            if (std::string(&real[table], 4) == "hhea") {
                // Bytes 4 and 5 of this table are the ascender, a 16-bit number: 0x7530 is 30000.
                spaced[u32(table + 8) + 4] = char(0x75);
                spaced[u32(table + 8) + 5] = char(0x30);
                break;
            }
        paths.push_back(write("spaced.ttf", spaced));
    }
    for (const std::string& path : paths) {
        // Cleared for each path, so the count below proves exactly one line per failed load.
        log_.clear();
        EXPECT_FALSE(Font::load(path)) << path;
        ASSERT_EQ(log_.size(), 1u) << path;
        EXPECT_NE(log_[0].find(path), std::string::npos) << log_[0];
    }
    if (fs::exists(kLatinFont)) {
        EXPECT_FALSE(Font::load(kLatinFont, 1)); // a single font has no second face
    }
    if (fs::exists(kChineseFont)) {
        EXPECT_FALSE(Font::load(kChineseFont, 999));
    }
}

TEST_F(FontFiles, CacheLoadsEachPathOnce) {
    if (!fs::exists(kLatinFont))
        GTEST_SKIP() << kLatinFont << " is not installed";
    FontCache fonts;
    auto first = fonts.get(kLatinFont);
    ASSERT_TRUE(first);
    EXPECT_EQ(fonts.get(kLatinFont), first);
    EXPECT_EQ(first->path(), kLatinFont);
    EXPECT_FALSE(fonts.get((dir_ / "none.ttf").string()));
    fonts.clear();
    // The variable first still holds the old font, so its address cannot be reused and a different
    // pointer proves a fresh load.
    EXPECT_NE(fonts.get(kLatinFont), first);
}

} // namespace
} // namespace engine
