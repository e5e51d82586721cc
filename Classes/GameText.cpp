/*
 * Picks texts and pictures by the language option, read afresh on each call.
 */
#include "GameText.h"

#include <cstdio>

const char* gameText(TextId id) {
    return textIn(id, game_options::language());
}

std::string gameText(TextId id, float value) {
    char text[160];
    // The table text itself is the format string; output beyond 159 characters is cut.
    std::snprintf(text, sizeof text, gameText(id), static_cast<double>(value));
    return text;
}

std::string gameImage(const std::string& image) {
    if (game_options::language() == Language::English && hasEnglishTwin(image))
        return englishTwinOf(image);
    return image;
}
