#pragma once
// The game's own font: what every label falls back to. The application names it to the engine at
// launch (Label::setDefaultFontFile); whatever builds the game's scenes without the application
// (tests, benchmarks) names it the same way.

namespace game_fonts {

constexpr const char* kDefaultFont = "fonts/DFYuanW7-GB2312.ttf";

} // namespace game_fonts
