// The picture files the game loads: all there, all 8-bit RGBA, the sizes and colours its layout
// relies on.

#include "GamePalette.h"
#include "pictures.h"

#include <array>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using pictures::kAssets;
using pictures::Picture;

// The images the loading scene requests: the generator's list, which a game test holds equal to
// the scene's own.
std::vector<std::string> loadedImages() {
    std::vector<std::string> names;
    std::ifstream list(HUEMIND_ART_LIST);
    // Blank lines are skipped so that they do not count towards the total the test below expects.
    // If the list cannot be opened the loop never runs and the result is empty, which that same
    // total catches.
    for (std::string line; std::getline(list, line);)
        if (!line.empty())
            names.push_back(line);
    return names;
}

// Kept apart from the generator's list because the loading scene does not request them; the test
// below adds them after counting.
const std::vector<std::string> kSliderImages = {
    "widgetart/sliderTrack2.png", "widgetart/sliderThumb.png", "widgetart/sliderProgress3.png"};

TEST(AssetFiles, EveryLoadedAndSliderImageIsAn8BitRgbaPng) {
    std::vector<std::string> all = loadedImages();
    // Counted before the slider images join, so 98 covers the list alone. Stopping here also keeps
    // an empty list from passing with next to nothing checked.
    ASSERT_EQ(all.size(), 98u);
    all.insert(all.end(), kSliderImages.begin(), kSliderImages.end());
    for (const std::string& name : all) {
        Picture picture = pictures::load(kAssets + "/" + name);
        // A picture that did not decode has no format worth checking, so this one stops the test,
        // while the two checks after it report and carry on to the next name.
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
        Picture pa = pictures::load(kAssets + "/" + a), pb = pictures::load(kAssets + "/" + b);
        // Both must have decoded before their sizes mean anything: two failed loads could
        // otherwise compare as equal.
        ASSERT_TRUE(pa.ok() && pb.ok()) << a << " / " << b;
        EXPECT_EQ(pa.width, pb.width) << a << " / " << b;
        EXPECT_EQ(pa.height, pb.height) << a << " / " << b;
    }
}

TEST(AssetFiles, HelpPagesAreScreenSized) {
    for (const char* name : {"help1.png", "help2.png", "help3.png", "help4.png"}) {
        Picture page = pictures::load(kAssets + "/" + name);
        EXPECT_EQ(page.width, 960) << name;
        EXPECT_EQ(page.height, 640) << name;
    }
}

// The picker's swatches show exactly the colour a painted piece takes.
TEST(AssetFiles, SwatchesShowTheExactPaletteColour) {
    for (int colour = 0; colour < kPaletteSize; ++colour)
        for (const char* state : {"_normal.png", "_selected.png"}) {
            // The file name is built from the palette's own colour name, so a colour called red is
            // looked up as menu_shape_red_normal.png and menu_shape_red_selected.png. Renaming a
            // colour therefore means renaming its two pictures.
            std::string name = std::string("menu_shape_") + game_color_name(colour) + state;
            engine::Color3B tint = tint_bytes(rand_game_color(colour));
            // Held as ints rather than bytes so that a mismatch prints as plain numbers.
            std::array<int, 3> bytes{tint.r, tint.g, tint.b};
            Picture swatch = pictures::load(kAssets + "/" + name);
            ASSERT_TRUE(swatch.ok()) << name;
            // One pixel stands for the whole swatch: column 14 on the middle row, in both states.
            // A redrawn swatch must keep its plain colour at that spot.
            const std::uint8_t* p = swatch.pixel(14, swatch.height / 2);
            // The extra parentheses keep the commas inside the braces from being taken as separate
            // macro arguments.
            EXPECT_EQ((std::array<int, 3>{p[0], p[1], p[2]}), bytes) << name;
            // Full opacity matters as much as the bytes, since a translucent pixel would blend
            // with what lies behind it and show another colour.
            EXPECT_EQ(p[3], 255) << name;
        }
}

} // namespace
