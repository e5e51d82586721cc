// A font file through the font loader, then text laid out and drawn with it: what the check lets
// through must be safe for stb_truetype to read and rasterise.

#include "engine/render/Font.h"
#include "fuzz_target.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    silenceEngineLog();
    // The first byte picks the face, so collections are reached too.
    if (size < 1)
        return 0;
    auto font = engine::Font::fromBytes("fuzz.ttf", std::vector<uint8_t>(data + 1, data + size),
                                        data[0] % 4);
    if (!font)
        return 0;
    font->hasGlyph(U'A');
    engine::TextStyle style;
    style.pixelSize = 24;
    // Latin, the game's Chinese, a full-width mark, a character beyond the BMP and a bad byte.
    engine::renderText("Go! 3 Loading...\n你真厉害！\xF0\x9F\x98\x80\xFF", *font, {font.get()},
                       style);
    return 0;
}
