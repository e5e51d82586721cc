// The shape frames: one square box for the whole family, drawn white so a tint shows the palette
// colour exactly, and the same pixels in the sprite sheet as in the picture files (the sheet
// keeps each frame trimmed to the part that is not clear).

#include "FigureCatalogue.h"
#include "pictures.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace {

using pictures::kAssets;
using pictures::Picture;

std::set<std::string> catalogueFrames() {
    std::set<std::string> names;
    for (const FigureDef* figure : allFigures())
        for (const PieceDef& piece : figure->pieces)
            names.insert(piece.frame);
    return names;
}

class SpriteSheet : public ::testing::Test {
protected:
    void SetUp() override {
        std::ifstream in(kAssets + "/Huemind.plist");
        ASSERT_TRUE(in) << "Huemind.plist is missing";
        sheet = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(sheet.is_discarded()) << "Huemind.plist is not JSON";
        ASSERT_EQ(sheet.value("texture", ""), "Huemind.png");
        ASSERT_TRUE(sheet.contains("frames") && sheet["frames"].is_object());
        texture = pictures::load(kAssets + "/Huemind.png");
        ASSERT_TRUE(texture.ok());
    }

    struct Rect {
        int x, y, w, h;
    };
    Rect rectOf(const nlohmann::json& frame) const {
        const auto& r = frame.at("rect");
        return {r.at(0).get<int>(), r.at(1).get<int>(), r.at(2).get<int>(), r.at(3).get<int>()};
    }
    // The whole frame, and where in it the rect's pixels sit.
    Rect wholeOf(const nlohmann::json& frame) const {
        const auto& size = frame.at("sourceSize");
        const auto& offset = frame.at("offset");
        return {offset.at(0).get<int>(), offset.at(1).get<int>(), size.at(0).get<int>(),
                size.at(1).get<int>()};
    }

    nlohmann::json sheet;
    Picture texture;
};

TEST_F(SpriteSheet, EveryCatalogueFrameIsInTheSheetAndEqualsItsPictureFile) {
    for (const std::string& name : catalogueFrames()) {
        ASSERT_TRUE(sheet["frames"].contains(name)) << name << " is not in the sheet";
        Rect r = rectOf(sheet["frames"][name]);
        Rect whole = wholeOf(sheet["frames"][name]);
        Picture file = pictures::load(kAssets + "/" + name);
        ASSERT_TRUE(file.ok()) << name;
        ASSERT_EQ(whole.w, file.width) << name;
        ASSERT_EQ(whole.h, file.height) << name;
        ASSERT_TRUE(whole.x >= 0 && whole.y >= 0 && whole.x + r.w <= whole.w &&
                    whole.y + r.h <= whole.h)
            << name << ": the trimmed box leaves the frame";
        ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= texture.width &&
                    r.y + r.h <= texture.height)
            << name << " lies outside the texture";
        // Inside the box the sheet's pixels, outside it clear: exactly the file.
        int differing = 0;
        for (int y = 0; y < file.height; ++y)
            for (int x = 0; x < file.width; ++x) {
                int bx = x - whole.x, by = y - whole.y;
                bool inBox = bx >= 0 && by >= 0 && bx < r.w && by < r.h;
                differing +=
                    inBox ? std::memcmp(file.pixel(x, y), texture.pixel(r.x + bx, r.y + by), 4) != 0
                          : file.alpha(x, y) != 0;
            }
        EXPECT_EQ(differing, 0) << name << ": pixels differ between the sheet and the file";
    }
}

// Frames keep 2 transparent pixels between them, so filtering at a frame's edge never picks up a
// neighbour, and nothing is drawn outside the frames.
TEST_F(SpriteSheet, FramesArePaddedAndTheRestIsTransparent) {
    std::vector<Rect> rects;
    for (const auto& [name, frame] : sheet["frames"].items())
        rects.push_back(rectOf(frame));
    for (std::size_t i = 0; i < rects.size(); ++i)
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            const Rect &a = rects[i], &b = rects[j];
            bool apart = a.x + a.w + 2 <= b.x || b.x + b.w + 2 <= a.x || a.y + a.h + 2 <= b.y ||
                         b.y + b.h + 2 <= a.y;
            EXPECT_TRUE(apart) << "frames " << i << " and " << j << " are closer than 2 pixels";
        }
    std::vector<bool> covered(std::size_t(texture.width) * texture.height, false);
    for (const Rect& r : rects)
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                covered[std::size_t(y) * texture.width + x] = true;
    int stray = 0;
    for (int y = 0; y < texture.height; ++y)
        for (int x = 0; x < texture.width; ++x)
            stray += !covered[std::size_t(y) * texture.width + x] && texture.alpha(x, y) != 0;
    EXPECT_EQ(stray, 0);
}

// Tinting multiplies: a piece must be white where it is filled, and transparent outside.
TEST(ShapeFrames, AreWhiteInsideTransparentOutsideAndShareOneBox) {
    Picture first = pictures::load(kAssets + "/shape_rect.png");
    ASSERT_TRUE(first.ok());
    for (const std::string& name : catalogueFrames()) {
        Picture frame = pictures::load(kAssets + "/" + name);
        ASSERT_TRUE(frame.ok()) << name;
        EXPECT_EQ(frame.width, first.width) << name;
        EXPECT_EQ(frame.height, first.height) << name;
        long opaque = 0, white = 0, transparent = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const std::uint8_t* p = frame.pixel(x, y);
                transparent += p[3] == 0;
                opaque += p[3] == 255;
                white += p[3] == 255 && p[0] == 255 && p[1] == 255 && p[2] == 255;
            }
        EXPECT_GT(opaque, 0) << name;
        EXPECT_GT(white, opaque * 7 / 10) << name << " is not mostly white inside";
        if (name != "shape_rect.png" && name != "shape_rect2.png") {
            EXPECT_GT(transparent, 0) << name << " has no transparent outside";
        }
    }
}

} // namespace
