// The picture files the game loads: all there, all 8-bit RGBA, the sizes and colours its layout
// relies on.

#include "art_support.h"

#include <array>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using art::kAssets;
using art::loadPicture;
using art::Picture;

// The loading scene's list, kept here on its own so a slip in the generator's list shows up.
const std::vector<std::string> kLoadedImages = {
    "again.png",
    "again2.png",
    "back.png",
    "background.png",
    "backmenu.png",
    "backmenu2.png",
    "back_selected.png",
    "bg.png",
    "cBg.png",
    "chanllege.png",
    "chanllege_down.png",
    "CloseNormal.png",
    "CloseSelected.png",
    "Huemind.png",
    "continue.png",
    "continue_selected.png",
    "vorn.png",
    "dlg_game_settings.png",
    "dlg_game_settings_selected.png",
    "done.png",
    "done_selected.png",
    "down.png",
    "down_selected.png",
    "down_selected_l.png",
    "energy_back.png",
    "energy_front.png",
    "fail.png",
    "game_level_easy.png",
    "game_level_easy_selected.png",
    "game_level_hard.png",
    "game_level_hard_selected.png",
    "game_level_help.png",
    "game_level_help_selected.png",
    "game_level_normal.png",
    "game_level_normal_selected.png",
    "game_settings.png",
    "game_settings_selected.png",
    "give_up.png",
    "give_up_selected.png",
    "go_on.png",
    "go_on_selected.png",
    "HelloWorld.png",
    "help1.png",
    "help2.png",
    "help3.png",
    "help4.png",
    "menu_shape_blue_normal.png",
    "menu_shape_blue_selected.png",
    "menu_shape_green_normal.png",
    "menu_shape_green_selected.png",
    "menu_shape_purple_normal.png",
    "menu_shape_purple_selected.png",
    "menu_shape_red_normal.png",
    "menu_shape_red_selected.png",
    "menu_shape_yellow_normal.png",
    "menu_shape_yellow_selected.png",
    "next.png",
    "nextgame.png",
    "nextgame2.png",
    "next_selected.png",
    "pause.png",
    "play.png",
    "play_selected.png",
    "prev.png",
    "prev_selected.png",
    "shape_annulus_half.png",
    "shape_annulus_quarter.png",
    "shape_circle.png",
    "shape_circle_arc_in.png",
    "shape_circle_circle_in.png",
    "shape_circle_corner.png",
    "shape_circle_half.png",
    "shape_circle_hexagon_in.png",
    "shape_circle_part_1_side.png",
    "shape_circle_part_quarter.png",
    "shape_circle_quarter.png",
    "shape_circle_rect_in.png",
    "shape_circle_sector2_in.png",
    "shape_circle_sector3_in.png",
    "shape_circle_sector4_in.png",
    "shape_circle_sector_in.png",
    "shape_circle_tri2_in.png",
    "shape_circle_tri_in.png",
    "shape_fly.png",
    "shape_rect.png",
    "shape_rect2.png",
    "shape_rect_center.png",
    "shape_triangle2.png",
    "shape_triangle3.png",
    "shpae_circle_part_1_in.png",
    "shpae_circle_part_2_in.png",
    "shutdown.png",
    "success.png",
    "trainning_down.png",
    "trianning.png",
    "up.png",
    "up_selected.png",
    "up_selected_l.png",
};

const std::vector<std::string> kSliderImages = {
    "widgetart/sliderTrack2.png", "widgetart/sliderThumb.png", "widgetart/sliderProgress3.png"};

TEST(AssetFiles, EveryLoadedAndSliderImageIsAn8BitRgbaPng) {
    ASSERT_EQ(kLoadedImages.size(), 98u);
    std::vector<std::string> all = kLoadedImages;
    all.insert(all.end(), kSliderImages.begin(), kSliderImages.end());
    for (const std::string& name : all) {
        Picture picture = loadPicture(kAssets + "/" + name);
        ASSERT_TRUE(picture.ok()) << name << " is missing or does not decode";
        EXPECT_EQ(picture.channelsInFile, 4) << name;
        EXPECT_FALSE(picture.sixteenBit) << name;
    }
}

// Button states swap images in place, and bars are drawn over each other: each pair must match.
TEST(AssetFiles, PairedImagesHaveTheSameSize) {
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"chanllege.png", "chanllege_down.png"},
        {"trianning.png", "trainning_down.png"},
        {"game_settings.png", "game_settings_selected.png"},
        {"game_level_easy.png", "game_level_easy_selected.png"},
        {"game_level_normal.png", "game_level_normal_selected.png"},
        {"game_level_hard.png", "game_level_hard_selected.png"},
        {"game_level_help.png", "game_level_help_selected.png"},
        {"done.png", "done_selected.png"},
        {"continue.png", "continue_selected.png"},
        {"again.png", "again2.png"},
        {"nextgame.png", "nextgame2.png"},
        {"backmenu.png", "backmenu2.png"},
        {"dlg_game_settings.png", "dlg_game_settings_selected.png"},
        {"give_up.png", "give_up_selected.png"},
        {"go_on.png", "go_on_selected.png"},
        {"back.png", "back_selected.png"},
        {"energy_back.png", "energy_front.png"},
        {"widgetart/sliderTrack2.png", "widgetart/sliderProgress3.png"},
        {"menu_shape_red_normal.png", "menu_shape_red_selected.png"},
    };
    for (const auto& [a, b] : pairs) {
        Picture pa = loadPicture(kAssets + "/" + a), pb = loadPicture(kAssets + "/" + b);
        ASSERT_TRUE(pa.ok() && pb.ok()) << a << " / " << b;
        EXPECT_EQ(pa.width, pb.width) << a << " / " << b;
        EXPECT_EQ(pa.height, pb.height) << a << " / " << b;
    }
}

TEST(AssetFiles, HelpPagesAreScreenSized) {
    for (const char* name : {"help1.png", "help2.png", "help3.png", "help4.png"}) {
        Picture page = loadPicture(kAssets + "/" + name);
        EXPECT_EQ(page.width, 960) << name;
        EXPECT_EQ(page.height, 640) << name;
    }
}

// The picker's swatches show exactly the colour a painted piece takes.
TEST(AssetFiles, SwatchesShowTheExactPaletteColour) {
    const std::map<std::string, std::array<int, 3>> palette = {
        {"red", {250, 90, 90}},     {"green", {72, 239, 156}},  {"blue", {49, 197, 250}},
        {"yellow", {250, 243, 34}}, {"purple", {177, 84, 250}},
    };
    for (const auto& [colour, bytes] : palette)
        for (const char* state : {"_normal.png", "_selected.png"}) {
            std::string name = "menu_shape_" + colour + state;
            Picture swatch = loadPicture(kAssets + "/" + name);
            ASSERT_TRUE(swatch.ok()) << name;
            const std::uint8_t* p = swatch.pixel(14, swatch.height / 2);
            EXPECT_EQ((std::array<int, 3>{p[0], p[1], p[2]}), bytes) << name;
            EXPECT_EQ(p[3], 255) << name;
        }
}

} // namespace
