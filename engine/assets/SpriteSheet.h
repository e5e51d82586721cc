#pragma once
// The sheet description written by the art generator, as JSON:
//   {"texture": "Huemind.png",
//    "frames": {"name.png": {"rect": [x, y, w, h], "sourceSize": [w, h], "offset": [x, y]}}}
// Rectangles are texture pixels, top-left origin, never rotated. A trimmed frame keeps in the
// texture only the box of its pixels that are not clear: "sourceSize" is the whole frame and
// "offset" where in it that box sits (top-left origin). Without them a frame is whole.

#include "engine/render/Canvas.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SheetFrame {
    std::string name;
    PixelRect rect;      // in the texture
    int sourceWidth = 0; // the whole frame, of which rect holds the part that is not clear
    int sourceHeight = 0;
    int offsetX = 0; // where rect's pixels sit in the whole frame
    int offsetY = 0;
    bool trimmed() const {
        return offsetX != 0 || offsetY != 0 || sourceWidth != rect.width ||
               sourceHeight != rect.height;
    }
};

struct SpriteSheet {
    std::string texture; // asset name, relative to the sheet's folder
    std::vector<SheetFrame> frames;
    int skipped = 0; // malformed frame entries, each logged
};

// Nothing (and a log line) when the text is not a sheet description. Frames whose entry is
// malformed are logged and skipped; whether a rectangle fits the texture is checked later.
std::optional<SpriteSheet> parseSpriteSheet(std::string_view text, const std::string& sheetName);
// Reads and parses the sheet description of an asset name, with `texture` made an asset name
// too (the sheet names it relative to its own folder). Nothing (and a log line) when the file
// cannot be read or is not a sheet description.
std::optional<SpriteSheet> readSpriteSheet(const std::string& sheetName);

} // namespace engine
