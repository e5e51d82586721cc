#pragma once
// The game's sprite sheet: frames packed into one texture, described by a JSON file.

#include "StraightImage.h"

#include <map>
#include <string>

namespace artgen {

struct SpriteSheet {
    StraightImage texture;
    // JSON: {"texture": ..., "frames": {name: {"rect": [x, y, w, h], "sourceSize": [w, h],
    //                                          "offset": [x, y]}}}
    std::string description;
};

// Packs the frames unrotated, each trimmed to the box of its pixels that are not clear, with at
// least 2 transparent pixels between them, each box placed where its whole frame would start on
// an 8-pixel tile. The description keeps each frame's whole size and where in it the trimmed box
// sits.
// False when they do not fit the largest texture we allow.
bool packSpriteSheet(const std::map<std::string, StraightImage>& frames,
                     const std::string& textureName, SpriteSheet* sheet);

} // namespace artgen
