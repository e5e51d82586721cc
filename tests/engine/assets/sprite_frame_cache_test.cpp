/*
 * Checks how a sprite sheet, a JSON text naming a texture and rectangles in it, becomes frames
 * that are looked up by name. The tests write a picture and a sheet through the fixture, load the
 * sheet into the frame cache, then look at the frames, the loaded mark and the log lines. Both
 * caches and the log are fixture state that lasts through a test, so rounds that reuse names empty
 * the frames or clear the log in between. A sheet fails as a whole when nothing usable comes out
 * of it, while a bad entry beside a good one costs only itself.
 */
#include "assets_fixture.h"

#include <cstring>

namespace {

using engine::PixelRect;
using engine::Ptr;
using engine::SpriteFrame;
using engine::SpriteFrameCache;

class SpriteFrameCacheTest : public AssetsTest {
protected:
    SpriteFrameCache& frames() { return spriteFrames; }
};

TEST_F(SpriteFrameCacheTest, SheetGivesFramesWithTheirRectangles) {
    for (std::string folder : {"", "art/"}) {
        SCOPED_TRACE(folder);
        writePng(folder + "Sheet.png", 64, 32);
        // shape_rect.png ends exactly on the sheet's far edges (16 + 48 = 64 and 2 + 30 = 32),
        // which still counts as inside.
        writeText(folder + "Sheet.plist", R"({"texture": "Sheet.png", "frames": {
            "shape_circle.png": {"rect": [0, 0, 16, 16]},
            "shape_rect.png": {"rect": [16, 2, 48, 30], "note": "extra fields are ignored"}}})");

        ASSERT_TRUE(frames().addSpriteFramesWithFile(folder + "Sheet.plist"));
        EXPECT_TRUE(frames().isLoaded(folder + "Sheet.plist"));
        SpriteFrame* circle = frames().find("shape_circle.png");
        SpriteFrame* rect = frames().find("shape_rect.png");
        ASSERT_TRUE(circle && rect);
        EXPECT_EQ(circle->rect(), (PixelRect{0, 0, 16, 16}));
        EXPECT_EQ(rect->rect(), (PixelRect{16, 2, 48, 30}));
        EXPECT_EQ(rect->size(), engine::Size(48, 30));
        EXPECT_EQ(rect->name(), "shape_rect.png");
        // The texture is the cached one, named relative to the sheet's folder.
        EXPECT_EQ(rect->texture(), textures.find(folder + "Sheet.png"));
        // Both rounds use the same frame names; without this the second could find frames of the
        // first, whose texture lies in the other folder.
        frames().removeAll();
    }
}

// A trimmed frame is drawn from the sheet itself: its rectangle is the kept box plus the clear
// ring around it where the whole frame reaches past the box and the sheet's pixel there is
// clear; its trim places that rectangle in the whole frame.
TEST_F(SpriteFrameCacheTest, TrimmedFramesStayInTheSheetWithTheirClearRing) {
    // The test relies on every pixel not filled below being clear, since the rings are made of
    // those.
    engine::Image sheetImage(12, 8);
    auto fill = [&](PixelRect r) {
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) {
                uint8_t* p = sheetImage.row(y) + x * 4;
                // Red follows the column and green the row, so neighbouring pixels differ; the
                // largest values, 10 + 11 * 20 = 230 and 10 + 7 * 30 = 220, still fit a byte.
                p[0] = static_cast<uint8_t>(10 + x * 20);
                p[1] = static_cast<uint8_t>(10 + y * 30);
                p[2] = 77;
                p[3] = 255;
            }
    };
    fill({1, 1, 2, 3}); // a: clear all round
    fill({5, 1, 3, 2}); // b: whole
    fill({9, 0, 2, 2}); // c: touches the sheet's top edge
    fill({5, 5, 2, 2}); // d: its neighbour on the right leaves no clear pixel
    // One opaque pixel at (7, 5) is enough to refuse d its right-hand column, though (7, 6) below
    // it is clear.
    fill({7, 5, 1, 1});
    ASSERT_TRUE(engine::savePng(sheetImage, (root / "Sheet.png").string()));
    writeText("Sheet.plist", R"({"texture": "Sheet.png", "frames": {
        "a.png": {"rect": [1, 1, 2, 3], "sourceSize": [5, 6], "offset": [2, 1]},
        "b.png": {"rect": [5, 1, 3, 2]},
        "c.png": {"rect": [9, 0, 2, 2], "sourceSize": [4, 4], "offset": [1, 1]},
        "d.png": {"rect": [5, 5, 2, 2], "sourceSize": [3, 3], "offset": [0, 1]}}})");
    ASSERT_TRUE(frames().addSpriteFramesWithFile("Sheet.plist"));

    struct Case {
        const char* name;
        // For a, the whole 5 by 6 frame reaches past the box {1, 1, 2, 3} on all sides, but the
        // ring is one pixel wide, which gives {0, 0, 4, 5}. For c there is no row above y 0, so
        // only the left, right and bottom grow. d has offset 0 on the left and ends with its frame
        // at the bottom (1 + 2 = 3), so it grows only upwards.
        PixelRect rect;
        // The trim's x and y are the sheet's offset less the ring gained on the left and top: a
        // goes from (2, 1) to (1, 0), c from (1, 1) to (0, 1). Width and height are the whole
        // frame's, or the box's own for b, which gives no sourceSize.
        engine::FrameTrim trim;
    } cases[] = {{"a.png", {0, 0, 4, 5}, {1, 0, 5, 6}},
                 {"b.png", {5, 1, 3, 2}, {0, 0, 3, 2}},
                 {"c.png", {8, 0, 4, 3}, {0, 1, 4, 4}},
                 {"d.png", {5, 4, 2, 3}, {0, 0, 3, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteFrame* frame = frames().find(c.name);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->rect(), c.rect);
        EXPECT_EQ(frame->trim(), c.trim);
        EXPECT_EQ(frame->size(), engine::Size(c.trim.width, c.trim.height));
        EXPECT_EQ(frame->texture(), textures.find("Sheet.png"));
    }
}

TEST_F(SpriteFrameCacheTest, MalformedSheetAddsNothing) {
    // The picture is real, so the cases that name it fail for their own fault and not for a
    // missing texture. At 8 by 8 it is one pixel too small for the 9 by 9 rectangle.
    writePng("Sheet.png", 8, 8);
    const std::vector<std::pair<const char*, const char*>> sheets = {
        {"not JSON", R"({"texture": "Sheet.png", "frames": {)"},
        {"not an object", R"([1, 2, 3])"},
        {"no texture", R"({"frames": {"a.png": {"rect": [0, 0, 1, 1]}}})"},
        {"texture not a name", R"({"texture": 7, "frames": {"a.png": {"rect": [0, 0, 1, 1]}}})"},
        {"no frames", R"({"texture": "Sheet.png"})"},
        {"frames not an object", R"({"texture": "Sheet.png", "frames": [[0, 0, 1, 1]]})"},
        {"texture missing", R"({"texture": "gone.png", "frames": {"a.png": {"rect": [0,0,1,1]}}})"},
        {"no usable frame",
         R"({"texture": "Sheet.png", "frames": {"a.png": {"rect": [0,0,9,9]}}})"},
        {"empty file", ""},
        {"whole frames too large", R"({"texture": "Sheet.png", "frames": {"a.png":
            {"rect": [0, 0, 1, 1], "sourceSize": [100000, 100000], "offset": [0, 0]}}})"},
    };
    for (const auto& [what, text] : sheets) {
        SCOPED_TRACE(what);
        // Every case reuses the name bad.plist, so a line left from the case before would satisfy
        // the check on the log.
        logLines.clear();
        writeText("bad.plist", text);
        EXPECT_FALSE(frames().addSpriteFramesWithFile("bad.plist"));
        EXPECT_FALSE(frames().isLoaded("bad.plist"));
        EXPECT_EQ(frames().find("a.png"), nullptr);
        EXPECT_TRUE(logged("bad.plist"));
    }
    EXPECT_FALSE(frames().addSpriteFramesWithFile("absent.plist"));
    EXPECT_FALSE(frames().addSpriteFramesWithFile("../escape.plist"));
}

TEST_F(SpriteFrameCacheTest, BadFrameEntriesAreSkippedAndLogged) {
    writePng("Sheet.png", 10, 10);
    // good.png reaches the far edges exactly (2 + 8 and 3 + 7 are both 10), while outside.png ends
    // at 11. 4294967296 is 2^32 and would become a valid 0 if cut to 32 bits, and 1 + 2147483647
    // overflows a 32-bit int, so ranges must be checked before narrowing or adding. sourceSize and
    // offset count only as a pair, and the box must fit the whole frame: past the frame.png needs
    // 2 + 2 = 4 of 3.
    writeText("Sheet.plist", R"({"texture": "Sheet.png", "frames": {
        "good.png": {"rect": [2, 3, 8, 7]},
        "outside.png": {"rect": [5, 5, 6, 1]},
        "negative.png": {"rect": [-1, 0, 2, 2]},
        "empty.png": {"rect": [0, 0, 0, 4]},
        "fraction.png": {"rect": [0, 0, 1.5, 2]},
        "short.png": {"rect": [0, 0, 1]},
        "text.png": {"rect": ["0", "0", "1", "1"]},
        "huge.png": {"rect": [4294967296, 0, 1, 1]},
        "overflow.png": {"rect": [1, 1, 2147483647, 1]},
        "no rect.png": {"size": [1, 1]},
        "size alone.png": {"rect": [0, 0, 1, 1], "sourceSize": [2, 2]},
        "offset alone.png": {"rect": [0, 0, 1, 1], "offset": [0, 0]},
        "past the frame.png": {"rect": [0, 0, 2, 2], "sourceSize": [3, 3], "offset": [2, 0]},
        "frame too small.png": {"rect": [0, 0, 2, 2], "sourceSize": [1, 2], "offset": [0, 0]},
        "negative offset.png": {"rect": [0, 0, 1, 1], "sourceSize": [3, 3], "offset": [-1, 0]},
        "": {"rect": [0, 0, 1, 1]}}})");
    ASSERT_TRUE(frames().addSpriteFramesWithFile("Sheet.plist"));
    ASSERT_NE(frames().find("good.png"), nullptr);
    EXPECT_EQ(frames().find("good.png")->rect(), (PixelRect{2, 3, 8, 7}));
    for (const char* bad :
         {"outside.png", "negative.png", "empty.png", "fraction.png", "short.png", "text.png",
          "huge.png", "overflow.png", "no rect.png", "size alone.png", "offset alone.png",
          "past the frame.png", "frame too small.png", "negative offset.png"}) {
        EXPECT_TRUE(logged(std::string("frame '") + bad + "' skipped")) << bad;
        EXPECT_EQ(frames().find(bad), nullptr) << bad;
    }
}

TEST_F(SpriteFrameCacheTest, RemoveAllForgetsFramesAndSheetsButHeldFramesStayValid) {
    writePng("Sheet.png", 4, 4);
    writeText("Sheet.plist",
              R"({"texture": "Sheet.png", "frames": {"a.png": {"rect": [0,0,2,2]}}})");
    ASSERT_TRUE(frames().addSpriteFramesWithFile("Sheet.plist"));
    // The Ptr takes a reference of its own, which is what carries the frame through the clearing
    // below.
    Ptr<SpriteFrame> held = frames().find("a.png");
    textures.removeAll();
    frames().removeAll();
    // Lets go of references still waiting in the pool; otherwise the count of 1 expected below
    // could be higher.
    engine::AutoreleasePool::drain();

    EXPECT_FALSE(frames().isLoaded("Sheet.plist"));
    logLines.clear();
    EXPECT_EQ(frames().find("a.png"), nullptr);
    EXPECT_TRUE(logged("a.png"));
    EXPECT_EQ(held->refCount(), 1);
    EXPECT_EQ(held->texture()->width(), 4); // the frame holds its texture

    ASSERT_TRUE(frames().addSpriteFramesWithFile("Sheet.plist"));
    EXPECT_TRUE(frames().isLoaded("Sheet.plist"));
}

TEST_F(SpriteFrameCacheTest, FrameFactoryRejectsWhatCannotBeDrawn) {
    writePng("t.png", 4, 4);
    engine::Texture* texture = textures.addImage("t.png");
    EXPECT_EQ(SpriteFrame::create(nullptr, {0, 0, 1, 1}, "x"), nullptr);
    // 3 + 2 = 5 passes the texture's width of 4, while the full {0, 0, 4, 4} further down is
    // accepted.
    EXPECT_EQ(SpriteFrame::create(texture, {3, 0, 2, 1}, "x"), nullptr);
    EXPECT_EQ(SpriteFrame::create(texture, {0, 0, 0, 1}, "x"), nullptr);
    SpriteFrame* whole = SpriteFrame::create(texture, {0, 0, 4, 4}, "whole");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->texture(), texture);
}

} // namespace
