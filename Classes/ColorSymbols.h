#pragma once
// The symbol of each palette colour, told apart by shape alone, for players who cannot tell the
// colours apart: red circle, green triangle, blue square, yellow diamond, purple star.

#include "GamePalette.h"

#include <string>

namespace color_symbols {

constexpr int kNone = -1;
constexpr const char* kNames[kPaletteSize] = {"circle", "triangle", "square", "diamond", "star"};

// The symbol of the palette colour whose tint is `tint`; kNone for white and any other colour.
int symbolOfTint(engine::Color3B tint);
// kNone for anything but a palette colour.
int symbolOfColor(const engine::Color4F& color);
// The symbol's name, or nullptr for kNone.
const char* nameOf(int symbol);
// The picture of a symbol, drawn dark with a light rim on a transparent square.
inline std::string imageOf(int symbol) {
    return std::string("symbol_") + kNames[symbol] + ".png";
}

} // namespace color_symbols
