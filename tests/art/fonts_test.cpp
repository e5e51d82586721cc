// The three font files load in the engine's font reader and have a glyph for every character of
// the texts drawn in them.

#include "TextTable.h"
#include "pictures.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <stb_truetype.h> // compiled once, in the engine
#include <string>
#include <vector>

namespace {

// Each font case pairs a font file with the strings drawn in it. The parameterised test reads the
// file, opens it with stb_truetype, splits the strings into code points with a small UTF-8 decoder
// and looks up a glyph for each one. Worded strings come from the game's text table in both
// languages, so a text changed there is checked here without an edit. A separate test searches the
// licence files for the licence's title.
std::vector<int> codepoints(const std::string& utf8) {
    std::vector<int> out;
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // The mask drops the length bits of the lead byte: for E4 BD A0, length 3 gives 0xFF >> 4
        // = 0x0F, leaving 4, and the two later bytes bring it to 0x4F60.
        int cp = length == 1 ? c : c & (0xFF >> (length + 1));
        // The size check keeps a sequence cut off at the end of the string from reading past it.
        for (int k = 1; k < length && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(cp);
        i += std::size_t(length);
    }
    return out;
}

struct FontCase {
    const char* label;
    const char* file;
    std::vector<std::string> texts;
};

const std::string kDigits = "0123456789.%:-/";

// The game's texts of those ids in every language, and `more`.
std::vector<std::string> textsOf(std::initializer_list<TextId> ids, std::vector<std::string> more) {
    for (TextId id : ids)
        for (Language language : {Language::Chinese, Language::English})
            more.push_back(textIn(id, language));
    return more;
}

// Built during static initialisation from kDigits, which must therefore stay defined above it.
const std::vector<FontCase> kFonts = {
    // Countdown and loading screen.
    {"MarkerFelt", "fonts/Marker Felt.ttf", {"Go!", "Loading...", kDigits}},
    // Result captions and verdicts.
    {"Arial", "fonts/arial.ttf",
     textsOf(
         {TextId::ReferenceAnswer, TextId::YourAnswer, TextId::RightVerdict, TextId::WrongVerdict},
         {kDigits})},
    // Default font: settings lines, dialogs, timer.
    {"DefaultFont", "fonts/DFYuanW7-GB2312.ttf",
     textsOf({TextId::MemoriseTime, TextId::FillTime, TextId::BestScore, TextId::SymbolsOn,
              TextId::SymbolsOff, TextId::LevelScore, TextId::RunTotal, TextId::PromptTitle,
              TextId::PromptBody, TextId::VibrationOn, TextId::VibrationOff},
             {"Loading...", "Go!", kDigits})},
};

class Fonts : public ::testing::TestWithParam<FontCase> {};

TEST_P(Fonts, LoadAndCoverTheirTexts) {
    const FontCase& font = GetParam();
    std::vector<std::uint8_t> bytes = pictures::readBytes(pictures::kAssets + "/" + font.file);
    ASSERT_FALSE(bytes.empty()) << font.file << " is missing";
    ASSERT_EQ(stbtt_GetNumberOfFonts(bytes.data()), 1) << "one face per file";
    // info keeps a pointer into bytes rather than a copy, so bytes must outlive every lookup
    // below.
    stbtt_fontinfo info;
    ASSERT_TRUE(stbtt_InitFont(&info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0)));
    for (const std::string& text : font.texts)
        for (int cp : codepoints(text)) {
            if (cp == '\n')
                continue; // a line break, not a glyph
            // Index 0 is the font's missing-glyph entry, not a usable glyph.
            int glyph = stbtt_FindGlyphIndex(&info, cp);
            EXPECT_NE(glyph, 0) << font.file << " has no glyph U+" << std::hex << cp;
            // A space rightly has no outline, and a missing glyph has already been reported.
            if (glyph != 0 && cp != ' ') {
                EXPECT_FALSE(stbtt_IsGlyphEmpty(&info, glyph))
                    << font.file << " has an empty glyph U+" << std::hex << cp;
            }
        }
}

// The label becomes part of the test name, where googletest allows no spaces or dots, so the file
// name could not serve.
INSTANTIATE_TEST_SUITE_P(AllFonts, Fonts, ::testing::ValuesIn(kFonts),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(Fonts, LicencesShipBesideThem) {
    for (const char* file : {"fonts/LICENSE-NotoSansCJK.txt", "fonts/LICENSE-ComicNeue.txt"}) {
        std::vector<std::uint8_t> text = pictures::readBytes(pictures::kAssets + "/" + file);
        std::string s(text.begin(), text.end());
        EXPECT_NE(s.find("SIL OPEN FONT LICENSE"), std::string::npos) << file;
    }
}

} // namespace
