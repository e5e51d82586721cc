/*
 * Checks text labels in two ways: by the content size they report, and by drawing them and
 * measuring the inked pixels. LabelTest links system fonts into the private asset folder under the
 * names the labels ask for, so its tests are skipped on a machine without them. Most drawing goes
 * through place(), which adds the label to the running scene, then drawn() and inkOf(), which
 * reduces the picture to a bounding box and a pixel count.
 */
#include "engine/scene/Label.h"
#include "widgets_fixture.h"

#include <nlohmann/json.hpp>

using namespace engine;

namespace {

// System fonts that stand in for the bundled ones: a Latin-only face and a CJK face.
const char* const kLatinFonts[] = {"/usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf",
                                   "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
const char* const kCjkFonts[] = {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                                 "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"};

// Earlier paths win. The result is empty when none exists, which SetUp takes as a reason to skip.
template <std::size_t N> std::string firstExisting(const char* const (&paths)[N]) {
    for (const char* path : paths)
        if (std::filesystem::exists(path))
            return path;
    return {};
}

// The bounding box of inked pixels in design coordinates (y up): x0, y0, x1, y1 inclusive.
struct Ink {
    // The box starts inside out, so the first inked pixel replaces all four bounds. With no ink it
    // stays that way and means nothing, so check count before using it.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, count = 0;
};

Ink inkOf(const Image& image) {
    Ink ink;
    for (int row = 0; row < image.height; ++row)
        for (int x = 0; x < image.width; ++x)
            if (image.row(row)[x * 4 + 3] > 0) {
                // Rows are stored top first: in a 640-high image row 0 is y 639.
                int y = image.height - 1 - row;
                ink.x0 = std::min(ink.x0, x), ink.x1 = std::max(ink.x1, x);
                ink.y0 = std::min(ink.y0, y), ink.y1 = std::max(ink.y1, y);
                ++ink.count;
            }
    return ink;
}

// The bundled font names backed by system fonts: a Latin-only "Marker Felt" and a CJK default.
class LabelTest : public WidgetTest {
protected:
    // The base must run first, since it creates the folder that installFont links into. Skipping
    // here keeps the test body from running, while TearDown still removes the folder.
    void SetUp() override {
        WidgetTest::SetUp();
        std::string latin = firstExisting(kLatinFonts), cjk = firstExisting(kCjkFonts);
        if (latin.empty() || cjk.empty())
            GTEST_SKIP() << "needs fonts-comic-neue and fonts-noto-cjk";
        installFont("fonts/Marker Felt.ttf", latin);
        installFont(kDefaultFont, cjk);
    }

    Label* place(Label* label, Vec2 position) {
        EXPECT_NE(label, nullptr);
        label->setPosition(position);
        scene->addChild(label);
        return label;
    }
};

TEST_F(LabelTest, SizesItselfToItsText) {
    Label* label = Label::createWithTTF("Hi", "fonts/Marker Felt.ttf", 40);
    ASSERT_NE(label, nullptr);
    Size one = label->getContentSize();
    EXPECT_GT(one.width, 0);
    EXPECT_GE(one.height, 40 * 0.9f);

    label->setString("Hi there, longer");
    Size longer = label->getContentSize();
    // Sixteen characters against two, so three times the width leaves room for narrow letters. The
    // height depends on the line and not on which letters it holds.
    EXPECT_GT(longer.width, one.width * 3);
    EXPECT_FLOAT_EQ(longer.height, one.height);

    label->setString("Hi\nthere");
    EXPECT_NEAR(label->getContentSize().height, 2 * one.height, 2);

    // The text still has two lines, so doubling the font size from 40 to 80 gives four times the
    // first height.
    label->setFontSize(80);
    EXPECT_NEAR(label->getContentSize().height, 4 * one.height, 4);
}

TEST_F(LabelTest, SizeInDesignUnitsDoesNotDependOnPixelDensity) {
    Size atOne = Label::createWithTTF("Loading...", "fonts/Marker Felt.ttf", 50)->getContentSize();
    // Only the second label is made at the new density. The slack below allows for glyph
    // measurements being rounded to different pixel grids.
    Director::instance().setFrameSize(1920, 1280); // two pixels per design unit
    ASSERT_FLOAT_EQ(Director::instance().getContentScale(), 2);
    Size atTwo = Label::createWithTTF("Loading...", "fonts/Marker Felt.ttf", 50)->getContentSize();
    EXPECT_NEAR(atTwo.width, atOne.width, 1.5f);
    EXPECT_NEAR(atTwo.height, atOne.height, 1.5f);
}

TEST_F(LabelTest, ChineseTextDrawsInsideItsBoxInTheTextColour) {
    Label* label = place(Label::createWithTTF("你真厉害！", kDefaultFont, 35), {480, 320});
    label->setTextColor({255, 0, 0, 255});
    Image image = drawn(scene);

    Ink ink = inkOf(image);
    // Without this check a blank image would pass the four box comparisons below, because an empty
    // Ink has huge minimums and -1 as its maximums.
    EXPECT_GT(ink.count, 200);
    Rect box = label->getBoundingBox();
    EXPECT_GE(ink.x0, box.minX() - 1);
    EXPECT_LE(ink.x1, box.maxX() + 1);
    EXPECT_GE(ink.y0, box.minY() - 1);
    EXPECT_LE(ink.y1, box.maxY() + 1);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.row(y) + x * 4;
            // Pixels are premultiplied, so red text at partial coverage has equal red and alpha,
            // such as (90, 0, 0, 90). Untouched pixels are all zero and pass too.
            ASSERT_TRUE(p[1] == 0 && p[2] == 0 && p[0] == p[3]) << x << "," << y;
        }
}

TEST_F(LabelTest, TintAndOpacityMultiplyTheTextColour) {
    Label* label = place(Label::createWithTTF("口口口", kDefaultFont, 60), {480, 320});
    label->setTextColor({255, 255, 255, 255});
    label->setColor({0, 255, 0});
    label->setOpacity(128);
    Image image = drawn(scene);
    int maxAlpha = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.row(y) + x * 4;
            ASSERT_EQ(p[0], 0);
            ASSERT_EQ(p[2], 0);
            // Soft edges have lower alpha, so only the maximum, reached where a stroke covers a
            // whole pixel, shows the opacity of 128.
            maxAlpha = std::max<int>(maxAlpha, p[3]);
        }
    EXPECT_NEAR(maxAlpha, 128, 1);
}

TEST_F(LabelTest, PlatformFontNamesMapToBundledFontsAndBorrowMissingGlyphs) {
    Label* marker = Label::createWithSystemFont("%0", "Marker Felt", 50);
    // An empty font name must lead to the default font.
    Label* other = Label::createWithSystemFont("x", "", 20);
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(marker->getFontFile(), "fonts/Marker Felt.ttf");
    EXPECT_EQ(other->getFontFile(), kDefaultFont);

    // The Latin font has no Chinese glyphs: they come from the default font.
    marker->setString("参考答案");
    place(marker, {480, 320});
    EXPECT_GT(inkOf(drawn(scene)).count, 200);
}

TEST_F(LabelTest, MissingFontFallsBackToTheDefaultFont) {
    // This file is never installed, but SetUp has put the default font in place, so the label logs
    // the missing name and still draws.
    Label* label = place(Label::createWithTTF("abc", "fonts/arial.ttf", 30), {480, 320});
    EXPECT_TRUE(logged("fonts/arial.ttf"));
    EXPECT_TRUE(label->hasFont());
    EXPECT_GT(label->getContentSize().width, 0);
    EXPECT_GT(inkOf(drawn(scene)).count, 50);
}

// Uses WidgetTest and not LabelTest so that the asset folder holds no font at all.
TEST_F(WidgetTest, LabelWithoutAnyFontWorksButShowsNothing) {
    // The default font named but missing, or none named at all.
    for (const char* defaultFont : {kDefaultFont, ""}) {
        SCOPED_TRACE(defaultFont);
        Label::setDefaultFontFile(defaultFont);
        // Drops the first pass's messages so that they cannot satisfy the second pass's check.
        logLines.clear();
        Label* label = Label::createWithTTF("abc", "fonts/arial.ttf", 30);
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->hasFont());
        EXPECT_TRUE(logged(*defaultFont ? defaultFont : "no default font is named"));
        EXPECT_EQ(label->getContentSize(), Size(0, 0));
        label->setString("still fine");
        EXPECT_EQ(label->getString(), "still fine");
        label->setPosition({480, 320});
        scene->addChild(label);
        EXPECT_EQ(inkOf(drawn(scene)).count, 0);
        // Leaves the scene empty for the next pass, whose ink count must come from its own label.
        label->removeFromParent();
    }
}

struct AlignCase {
    HAlign h;
    VAlign v;
    // Each flag is read only when the centred flag for the same axis is false.
    bool left, bottom; // where the ink must sit in the box
    bool centredX, centredY;
};

TEST_F(LabelTest, TextIsAlignedInsideAFixedBox) {
    const AlignCase cases[] = {
        {HAlign::Left, VAlign::Top, true, false, false, false},
        {HAlign::Right, VAlign::Bottom, false, true, false, false},
        {HAlign::Center, VAlign::Center, false, false, true, true},
    };
    for (const AlignCase& c : cases) {
        // Removes the previous case's label, whose ink would otherwise widen the measured box.
        scene->removeAllChildren();
        Label* label =
            Label::createWithTTF("ab", "fonts/Marker Felt.ttf", 20, {300, 200}, c.h, c.v);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize(), Size(300, 200));
        label->setAnchorPoint({0, 0});
        place(label, {100, 100}); // the box spans x 100..400, y 100..300
        Ink ink = inkOf(drawn(scene));
        ASSERT_GT(ink.count, 0);
        // Compares the middle of the ink with the middle of the box, (250, 200). Centred text gets
        // 10 units of slack because the ink of "ab" does not fill its line evenly.
        float cx = (ink.x0 + ink.x1) / 2.0f, cy = (ink.y0 + ink.y1) / 2.0f;
        SCOPED_TRACE(static_cast<int>(c.h) * 10 + static_cast<int>(c.v));
        if (c.centredX)
            EXPECT_NEAR(cx, 250, 10);
        else
            EXPECT_EQ(c.left, cx < 250);
        if (c.centredY)
            EXPECT_NEAR(cy, 200, 10);
        else
            EXPECT_EQ(c.bottom, cy < 200);
    }
}

TEST_F(LabelTest, DescribesItsText) {
    Label* label = Label::createWithSystemFont("Loading...", "Marker Felt", 50);
    nlohmann::json out;
    label->describe(out);
    EXPECT_EQ(out["type"], "Label");
    EXPECT_EQ(out["text"], "Loading...");
}

} // namespace
