/*
 * Checks how a sheet image and its JSON description become sprite frames. Tests write both under
 * the fixture's root, load them through the shared `spriteFrames` cache, and compare what comes
 * out with the sheet they drew, pixel by pixel or through a frame's rectangle, trim and size. The
 * fixture's `textures` cache takes part as well: sheets are read through it, and tests look there
 * to see that the sheet is gone. Log checks depend on `logLines` being cleared just before the
 * step under test.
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

// A sheet whose every pixel differs, so that a frame's pixels show where they were cut from.
engine::Image patternedSheet(int width, int height) {
    engine::Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = image.row(y) + x * 4;
            // Neither product wraps at the sizes used here: the last column of a 64 wide sheet
            // gives 63 * 3 = 189 and the last of 32 rows gives 31 * 5 = 155. A cut shifted by one
            // pixel either way therefore changes a byte.
            p[0] = static_cast<uint8_t>(x * 3);
            p[1] = static_cast<uint8_t>(y * 5);
            p[2] = static_cast<uint8_t>(x ^ y);
            p[3] = 255;
        }
    return image;
}

// Whether the frame's own texture shows, at its rectangle, the sheet's pixels of `inSheet`.
bool showsSheetPixels(const SpriteFrame& frame, const engine::Image& sheet, PixelRect inSheet) {
    const engine::Image& own = frame.texture()->image();
    const PixelRect r = frame.rect();
    // Equal sizes are a precondition for the loop below, which takes the row count and length from
    // the frame's rectangle alone and applies them to the sheet too.
    if (r.width != inSheet.width || r.height != inSheet.height)
        return false;
    // Rows are compared one by one because the two images differ in width. For a frame at 3, 2 in
    // its cut and 19, 2 in the sheet, 42 wide, the first step compares 168 bytes from byte 12 of
    // one row with those from byte 76 of the other.
    for (int y = 0; y < r.height; ++y)
        if (std::memcmp(own.row(r.y + y) + r.x * 4, sheet.row(inSheet.y + y) + inSheet.x * 4,
                        static_cast<std::size_t>(r.width) * 4) != 0)
            return false;
    return true;
}

// Each frame is cut into a texture of its own holding the sheet's tiles under it, so that its
// pixels keep their place on the tile grid; the sheet leaves the texture cache.
TEST_F(SpriteFrameCacheTest, SheetGivesFramesCutOnTheSheetsTiles) {
    const engine::Image sheet = patternedSheet(64, 32);
    for (std::string folder : {"", "art/"}) {
        SCOPED_TRACE(folder);
        std::filesystem::create_directories(root / folder);
        ASSERT_TRUE(engine::savePng(sheet, (root / folder / "Sheet.png").string()));
        writeText(folder + "Sheet.plist", R"({"texture": "Sheet.png", "frames": {
            "shape_circle.png": {"rect": [0, 0, 16, 16]},
            "shape_rect.png": {"rect": [19, 2, 42, 29], "note": "extra fields are ignored"}}})");

        ASSERT_TRUE(frames().addSpriteFramesWithFile(folder + "Sheet.plist"));
        EXPECT_TRUE(frames().isLoaded(folder + "Sheet.plist"));
        SpriteFrame* circle = frames().find("shape_circle.png");
        SpriteFrame* rect = frames().find("shape_rect.png");
        ASSERT_TRUE(circle && rect);
        EXPECT_EQ(circle->rect(), (PixelRect{0, 0, 16, 16}));
        EXPECT_EQ(circle->texture()->width(), 16);
        EXPECT_EQ(circle->texture()->height(), 16);
        // Tiles 16..64 x 0..32 of the sheet: the frame sits 3, 2 into them.
        EXPECT_EQ(rect->rect(), (PixelRect{3, 2, 42, 29}));
        // The right edge 19 + 42 = 61 is rounded up to 64 and the bottom 2 + 29 = 31 to 32, so the
        // cut measures 64 - 16 = 48 by 32.
        EXPECT_EQ(rect->texture()->width(), 48);
        EXPECT_EQ(rect->texture()->height(), 32);
        EXPECT_TRUE(showsSheetPixels(*circle, sheet, {0, 0, 16, 16}));
        EXPECT_TRUE(showsSheetPixels(*rect, sheet, {19, 2, 42, 29}));
        EXPECT_EQ(rect->size(), engine::Size(42, 29));
        EXPECT_EQ(rect->name(), "shape_rect.png");
        EXPECT_NE(rect->texture(), circle->texture());
        EXPECT_EQ(textures.find(folder + "Sheet.png"), nullptr);
        // Frames are looked up by bare name, without the folder, so those of this round must go or
        // the next round could find them in place of its own.
        frames().removeAll();
    }
}

// A sheet decoded ahead (held packed, as the loader leaves it) is cut a row at a time without
// being restored whole, into the same frames as one loaded at once.
TEST_F(SpriteFrameCacheTest, PackedSheetIsCutWithoutRestoringIt) {
    const engine::Image sheet = patternedSheet(40, 24);
    ASSERT_TRUE(engine::savePng(sheet, (root / "Sheet.png").string()));
    // Frame b ends exactly on the sheet's right and bottom edges, 30 + 10 = 40 and 8 + 16 = 24, so
    // cutting by rows is also tried at the last row and column.
    writeText("Sheet.plist", R"({"texture": "Sheet.png", "frames": {
        "a.png": {"rect": [9, 3, 20, 17]}, "b.png": {"rect": [30, 8, 10, 16]}}})");
    // With the loader thread off there is nothing to wait for: the texture is in the cache, still
    // packed, once `processCompletions()` returns.
    textures.setLoaderThread(false);
    textures.addImageAsync("Sheet.png", nullptr);
    textures.processCompletions();
    // A reference of the test's own is needed, since loading the frames drops the sheet from the
    // cache and its packed state is read after that.
    engine::Ptr<engine::Texture> packed = textures.find("Sheet.png");
    ASSERT_TRUE(packed && packed->packed());

    ASSERT_TRUE(frames().addSpriteFramesWithFile("Sheet.plist"));
    EXPECT_TRUE(packed->packed());
    EXPECT_EQ(textures.find("Sheet.png"), nullptr);
    EXPECT_TRUE(showsSheetPixels(*frames().find("a.png"), sheet, {9, 3, 20, 17}));
    EXPECT_TRUE(showsSheetPixels(*frames().find("b.png"), sheet, {30, 8, 10, 16}));
}

// A trimmed frame is drawn from its cut: its rectangle is the kept box plus the clear ring
// around it where the whole frame reaches past the box and the sheet's pixel there is clear;
// its trim places that rectangle in the whole frame.
TEST_F(SpriteFrameCacheTest, TrimmedFramesTakeTheirClearRing) {
    engine::Image sheetImage(12, 8);
    auto fill = [&](PixelRect r) {
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) {
                uint8_t* p = sheetImage.row(y) + x * 4;
                // The first byte tells the column and the second the row. The largest values drawn
                // are 10 + 10 * 20 = 210 and 10 + 6 * 30 = 190, so nothing wraps.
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
    // This single pixel touches d's box, which fills columns 5 and 6, and is enough to deny d the
    // ring along its whole right side.
    fill({7, 5, 1, 1});
    ASSERT_TRUE(engine::savePng(sheetImage, (root / "Sheet.png").string()));
    writeText("Sheet.plist", R"({"texture": "Sheet.png", "frames": {
        "a.png": {"rect": [1, 1, 2, 3], "sourceSize": [5, 6], "offset": [2, 1]},
        "b.png": {"rect": [5, 1, 3, 2]},
        "c.png": {"rect": [9, 0, 2, 2], "sourceSize": [4, 4], "offset": [1, 1]},
        "d.png": {"rect": [5, 5, 2, 2], "sourceSize": [3, 3], "offset": [0, 1]}}})");
    ASSERT_TRUE(frames().addSpriteFramesWithFile("Sheet.plist"));

    // Take a: its box 1, 1, 2, 3 grows by one pixel on each side to 0, 0, 4, 5, and its offset 2,
    // 1 moves back by one to 1, 0. For c there is no row above the sheet's top, so only x moves:
    // the box starts at 8 instead of 9, and the offset 1, 1 becomes 0, 1.
    struct Case {
        const char* name;
        PixelRect inSheet; // the rectangle with its ring, in the sheet
        engine::FrameTrim trim;
    } cases[] = {{"a.png", {0, 0, 4, 5}, {1, 0, 5, 6}},
                 {"b.png", {5, 1, 3, 2}, {0, 0, 3, 2}},
                 {"c.png", {8, 0, 4, 3}, {0, 1, 4, 4}},
                 {"d.png", {5, 4, 2, 3}, {0, 0, 3, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteFrame* frame = frames().find(c.name);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(showsSheetPixels(*frame, sheetImage, c.inSheet));
        EXPECT_EQ(frame->rect().x % 8, c.inSheet.x % 8); // on the sheet's tile grid
        EXPECT_EQ(frame->rect().y % 8, c.inSheet.y % 8);
        EXPECT_EQ(frame->trim(), c.trim);
        // The size is that of the whole frame, not of what is drawn: a reports 5 by 6 though its
        // rectangle is 4 by 5.
        EXPECT_EQ(frame->size(), engine::Size(c.trim.width, c.trim.height));
    }
    // a, b and d lie on the sheet's first tile, and share its cut.
    EXPECT_EQ(frames().find("a.png")->texture(), frames().find("b.png")->texture());
    EXPECT_EQ(frames().find("a.png")->texture(), frames().find("d.png")->texture());
    // With its ring c starts at column 8, where the second tile begins.
    EXPECT_NE(frames().find("a.png")->texture(), frames().find("c.png")->texture());
}

TEST_F(SpriteFrameCacheTest, MalformedSheetAddsNothing) {
    writePng("Sheet.png", 8, 8);
    // Every row must fail as a whole. In "no usable frame" the only rectangle is 9 by 9 on an 8 by
    // 8 sheet, and a sheet left without a frame counts as a failure.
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
        logLines.clear();
        // The same name is reused for every row, so a failed load must leave no trace under it.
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
    // The good frame ends exactly at 10, 10, while "outside" reaches 5 + 6 = 11. "huge" is 2^32,
    // which cut to 32 bits would be 0 and pass as a valid rectangle; in "overflow", 1 + 2147483647
    // does not fit a 32-bit int. `sourceSize` and `offset` are accepted only together, and the box
    // must lie inside the whole frame: 2 + 2 = 4 is past 3.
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
    // One usable frame is enough for the load to succeed, whatever its neighbours are like.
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
    Ptr<SpriteFrame> held = frames().find("a.png");
    textures.removeAll();
    frames().removeAll();
    // Draining releases references still waiting in the pool; only then can the count below be
    // exactly the one held here.
    engine::AutoreleasePool::drain();

    EXPECT_FALSE(frames().isLoaded("Sheet.plist"));
    // Loading may have logged the name already, so the log is emptied to show that the failed
    // lookup itself reports it.
    logLines.clear();
    EXPECT_EQ(frames().find("a.png"), nullptr);
    EXPECT_TRUE(logged("a.png"));
    EXPECT_EQ(held->refCount(), 1);
    // The frame is 2 wide but its cut is 4: it grows to the tile grid and stops at the edge of the
    // 4 by 4 sheet.
    EXPECT_EQ(held->texture()->width(), 4); // the frame holds its texture

    ASSERT_TRUE(frames().addSpriteFramesWithFile("Sheet.plist"));
    EXPECT_TRUE(frames().isLoaded("Sheet.plist"));
}

TEST_F(SpriteFrameCacheTest, FrameFactoryRejectsWhatCannotBeDrawn) {
    writePng("t.png", 4, 4);
    engine::Texture* texture = textures.addImage("t.png");
    EXPECT_EQ(SpriteFrame::create(nullptr, {0, 0, 1, 1}, "x"), nullptr);
    // Column 3 plus a width of 2 makes 5, one past the texture's 4. The full 4 by 4 rectangle
    // below is the largest that fits.
    EXPECT_EQ(SpriteFrame::create(texture, {3, 0, 2, 1}, "x"), nullptr);
    EXPECT_EQ(SpriteFrame::create(texture, {0, 0, 0, 1}, "x"), nullptr);
    SpriteFrame* whole = SpriteFrame::create(texture, {0, 0, 4, 4}, "whole");
    ASSERT_NE(whole, nullptr);
    // A frame made directly uses the texture it is given, with no cut of its own as frames from a
    // sheet have.
    EXPECT_EQ(whole->texture(), texture);
}

} // namespace
