#pragma once
// The texts and worded pictures of the screens in the language the player has chosen.

#include "TextTable.h"

#include <string>

// The text in the current language.
const char* gameText(TextId id);
// The text with its one number filled in (`%.1f` in every language).
std::string gameText(TextId id, float value);
// The picture to load for `image`: its English twin while English is chosen and it has one,
// otherwise the image itself.
std::string gameImage(const std::string& image);
