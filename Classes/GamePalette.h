#pragma once
// The five colours of every figure, and their tint bytes.

#include "engine/core/Color.h"

constexpr int kPaletteSize = 5;

// The palette entry at (index mod 5): red, green, blue, yellow, purple.
engine::Color4F rand_game_color(int index);
// Its name as the colour picker's image files spell it ("red" ... "purple").
const char* game_color_name(int index);

// Each component times 255 in single precision, truncated: what a piece's tint shows.
engine::Color3B tint_bytes(const engine::Color4F& color);

constexpr engine::Color4F kWhite{1, 1, 1, 1};
