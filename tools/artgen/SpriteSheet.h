#pragma once
// The game's sprite sheet: frames packed into one texture, described by a JSON file.

#include "StraightImage.h"

#include <map>
#include <string>

namespace artgen {

struct SpriteSheet {
    StraightImage texture;
    std::string description; // JSON: {"texture": ..., "frames": {name: {"rect": [x, y, w, h]}}}
};

// Packs the frames unrotated and untrimmed with at least 2 transparent pixels between them.
// False when they do not fit the largest texture we allow.
bool packSpriteSheet(const std::map<std::string, StraightImage>& frames,
                     const std::string& textureName, SpriteSheet* sheet);

} // namespace artgen
