#include "engine/render/font/Utf8.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Utf8, DecodesAndReplacesMalformedSequences) {
    struct Case {
        std::string_view text;
        std::u32string expected;
    };
    const Case cases[] = {
        {"A\xC3\xA9", U"A\u00E9"},
        {"\xE4\xBD\xA0\xE5\xA5\xBD", U"\u4F60\u597D"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\x80Z", U"\uFFFDZ"},           // stray continuation byte
        {"\xE4\xBDZ", U"\uFFFDZ"},       // truncated sequence, next byte kept
        {"\xE4\xBD", U"\uFFFD"},         // truncated at the end of the text
        {"\xC0\xAF", U"\uFFFD"},         // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD"},     // a surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD"}, // past U+10FFFF
        {"\xFF\xFE", U"\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        auto decoded = decodeUtf8(c.text);
        EXPECT_EQ(std::u32string(decoded.begin(), decoded.end()), c.expected);
    }
}

} // namespace
} // namespace engine
