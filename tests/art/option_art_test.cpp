// The pictures of the two display options: the English twin of every worded picture, the five
// colour symbols and the option controls.

#include "ColorSymbols.h"
#include "TextTable.h"
#include "pictures.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using pictures::kAssets;
using pictures::load;
using pictures::Picture;

std::vector<std::string> optionImages() {
    return pictures::listedNames(HUEMIND_OPTION_ART_LIST);
}

// The game loads a twin in place of its picture, so the layout only holds if the sizes agree.
TEST(OptionArt, EveryWordedPictureHasAnEnglishTwinOfItsSize) {
    ASSERT_FALSE(wordedImages().empty());
    for (const std::string& name : wordedImages()) {
        Picture chinese = load(kAssets + "/" + name);
        Picture english = load(kAssets + "/" + englishTwinOf(name));
        ASSERT_TRUE(chinese.ok()) << name;
        ASSERT_TRUE(english.ok()) << englishTwinOf(name) << " is missing or does not decode";
        EXPECT_EQ(english.channelsInFile, 4) << englishTwinOf(name);
        EXPECT_EQ(english.width, chinese.width) << name;
        EXPECT_EQ(english.height, chinese.height) << name;
        EXPECT_NE(english.rgba, chinese.rgba) << englishTwinOf(name) << " is the Chinese picture";
    }
}

TEST(OptionArt, OptionPicturesAreThereAsRgba) {
    std::vector<std::string> names = optionImages();
    for (int i = 0; i < kPaletteSize; ++i)
        EXPECT_NE(std::find(names.begin(), names.end(), color_symbols::imageOf(i)), names.end())
            << color_symbols::imageOf(i) << " is not in the option list";
    for (const std::string& name : names) {
        Picture picture = load(kAssets + "/" + name);
        ASSERT_TRUE(picture.ok()) << name << " is missing or does not decode";
        EXPECT_EQ(picture.channelsInFile, 4) << name;
    }
}

// The game scales a symbol to a circle that fits the piece's own region: nothing of the symbol may
// lie outside the circle inscribed in its square, and its middle must be dark on a light rim.
TEST(OptionArt, SymbolsStayInsideTheirCircleDarkOnALightRim) {
    for (int i = 0; i < kPaletteSize; ++i) {
        std::string name = color_symbols::imageOf(i);
        Picture symbol = load(kAssets + "/" + name);
        ASSERT_TRUE(symbol.ok()) << name;
        ASSERT_EQ(symbol.width, symbol.height) << name;
        double c = symbol.width / 2.0;
        int outside = 0, dark = 0, light = 0;
        for (int y = 0; y < symbol.height; ++y)
            for (int x = 0; x < symbol.width; ++x) {
                const std::uint8_t* p = symbol.pixel(x, y);
                if (std::hypot(x + 0.5 - c, y + 0.5 - c) > c && p[3] != 0)
                    ++outside;
                if (p[3] == 255 && p[0] + p[1] + p[2] < 3 * 60)
                    ++dark;
                if (p[3] == 255 && p[0] + p[1] + p[2] > 3 * 240)
                    ++light;
            }
        EXPECT_EQ(outside, 0) << name;
        EXPECT_GT(dark, symbol.width * symbol.height / 8) << name;
        EXPECT_GT(light, symbol.width * 4) << name;
        const std::uint8_t* middle = symbol.pixel(symbol.width / 2, symbol.height / 2);
        EXPECT_LT(middle[0] + middle[1] + middle[2], 3 * 60) << name << ": the middle is not dark";
    }
}

// Told apart by shape alone: no two symbols cover the same pixels.
TEST(OptionArt, SymbolsDifferInShape) {
    std::vector<std::vector<bool>> masks;
    for (int i = 0; i < kPaletteSize; ++i) {
        Picture symbol = load(kAssets + "/" + color_symbols::imageOf(i));
        ASSERT_TRUE(symbol.ok());
        std::vector<bool> mask;
        for (int y = 0; y < symbol.height; ++y)
            for (int x = 0; x < symbol.width; ++x)
                mask.push_back(symbol.alpha(x, y) > 127);
        masks.push_back(mask);
    }
    for (int a = 0; a < kPaletteSize; ++a)
        for (int b = a + 1; b < kPaletteSize; ++b) {
            std::size_t differing = 0;
            for (std::size_t k = 0; k < masks[a].size(); ++k)
                differing += masks[a][k] != masks[b][k];
            EXPECT_GT(differing, masks[a].size() / 20)
                << color_symbols::kNames[a] << " and " << color_symbols::kNames[b];
        }
}

} // namespace
