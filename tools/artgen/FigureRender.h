#pragma once
// Catalogue figures put together the way the game places their pieces, for review and the help
// pages.

#include "Draw.h"
#include "FigureCatalogue.h"
#include "StraightImage.h"

#include <map>
#include <string>
#include <vector>

namespace artgen {

// One palette colour per piece such that every piece differs from the pieces it names (the first
// free colour, starting from a different one for each piece so figures look varied).
std::vector<Tint> sampleColours(const FigureDef& figure);
std::vector<Tint> whiteColours(const FigureDef& figure);

// The figure drawn with c at the centre of a size x size picture, at `scale` (1 = design units).
StraightImage renderFigure(const FigureDef& figure,
                           const std::map<std::string, StraightImage>& frames,
                           const std::vector<Tint>& tints, double scale, int size);

} // namespace artgen
