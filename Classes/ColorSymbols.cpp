/*
 * Finds a colour's palette index, which doubles as its symbol number, by taking the first entry
 * that matches. Tints are compared after conversion to bytes, full colours by their own equality.
 */
#include "ColorSymbols.h"

namespace color_symbols {

int symbolOfTint(engine::Color3B tint) {
    for (int i = 0; i < kPaletteSize; ++i)
        if (tint_bytes(rand_game_color(i)) == tint)
            return i;
    return kNone;
}

int symbolOfColor(const engine::Color4F& color) {
    for (int i = 0; i < kPaletteSize; ++i)
        if (rand_game_color(i) == color)
            return i;
    return kNone;
}

const char* nameOf(int symbol) {
    return symbol >= 0 && symbol < kPaletteSize ? kNames[symbol] : nullptr;
}

} // namespace color_symbols
