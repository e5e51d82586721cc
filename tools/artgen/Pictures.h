#pragma once
// Every picture besides the shape frames, by the file name the game asks for.

#include "StraightImage.h"

#include <map>
#include <string>

namespace artgen {

using Pictures = std::map<std::string, StraightImage>;

Pictures drawButtons(); // buttons with Chinese labels and their pressed looks
Pictures drawIcons();   // symbol buttons, the corner mark, result icons
Pictures drawWidgets(); // colour swatches, dialog panel, timer bar, sliders
Pictures drawBackdrops(const Pictures& frames); // backgrounds and the title picture
// The four illustrated help pages, drawn from the shape frames and the buttons already made.
Pictures drawHelpPages(const Pictures& pictures);

} // namespace artgen
