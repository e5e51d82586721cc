#pragma once
// Builds catalogue figures from their plain definitions, the same way for both game modes.

#include "FigureCatalogue.h"
#include "ShapeContainer.h"

#include <functional>
#include <string>
#include <vector>

// How a scene makes a piece: from a frame name at a position, with the scene's callbacks.
using PieceFactory = std::function<ShapeSprite*(const std::string& frame, engine::Vec2 position)>;

// One figure: every piece made at the centre c of the visible area, scaled, rotated and moved
// to c + offset; neighbour lists given; the figure made (and so coloured) last. Nothing when a
// piece cannot be made.
ShapeContainer* buildFigure(const FigureDef& definition, engine::Vec2 centre,
                            const PieceFactory& makePiece);

// Every figure of a set, in order; c computed once from the visible area.
std::vector<ShapeContainer*> buildFigures(const std::vector<FigureDef>& definitions,
                                          engine::Vec2 visibleOrigin, engine::Size visibleSize,
                                          const PieceFactory& makePiece);
