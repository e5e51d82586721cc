#pragma once
// The catalogue figures as the game builds them, for tests that need every one of them, and
// palette look-ups.

#include "FigureBuilder.h"
#include "FigureCatalogue.h"
#include "engine/core/Color.h"

namespace figures {

// A piece from the loaded sheet at a position, with no callbacks.
ShapeSprite* plainPiece(const std::string& frame, engine::Vec2 position);

// Every figure of allFigures(), in order, built around the centre of a 960 x 640 visible area.
engine::RefVector<ShapeContainer> buildAll(const PieceFactory& makePiece = plainPiece);

// Which palette entry a colour is exactly, or -1.
int paletteIndex(const engine::Color4F& colour);

} // namespace figures
