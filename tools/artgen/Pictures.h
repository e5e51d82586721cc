#pragma once
// Every picture besides the shape frames, by the file name the game asks for.

#include "StraightImage.h"

#include <cairo.h>
#include <map>
#include <string>

namespace artgen {

using Pictures = std::map<std::string, StraightImage>;

Pictures drawButtons(); // buttons with Chinese labels and their pressed looks
Pictures drawIcons();   // symbol buttons, the corner mark, result icons
Pictures drawWidgets(); // colour swatches, dialog panel, timer bar, sliders
Pictures drawBackdrops(const Pictures& frames); // backgrounds and the title picture
// cBg.png's drawing, 960 x 640 units from the origin, on any surface (an SVG's, say).
void paintChallengeBackdrop(cairo_t* cr);
// The four illustrated help pages, drawn from the shape frames and the buttons already made.
Pictures drawHelpPages(const Pictures& pictures);
Pictures drawColorSymbols();   // the five colour symbols
Pictures drawOptionControls(); // the language button and the on/off switch
// The English twin of every picture with words, under en/, from the pictures already made.
Pictures drawEnglishTwins(const Pictures& pictures);

} // namespace artgen
