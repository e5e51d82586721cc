#pragma once
// The colour symbols of a figure's pieces: a badge for each piece, at the piece's tap point and as
// large as the piece's own region there allows, above every piece so nothing covers it. Badges take
// no touches, so a touch reaches the same piece with or without them.

#include "engine/core/Geometry.h"

#include <optional>

class ShapeContainer;
class ShapeSprite;

namespace figure_symbols {

// Gives every piece of `figure` that has none a badge showing the symbol of the colour it shows.
// Call once the figure sits where it is drawn: the places are worked out in its own space then.
void attach(ShapeContainer& figure);

// Shows the symbol of the colour `piece` shows now on its badge, if it has one.
void refresh(ShapeSprite& piece);

// Where a piece's badge goes: its tap point, and a circle around it inside the region where the
// piece is the topmost opaque piece of its figure, in design units. Nothing for a piece no touch
// reaches, or whose region has no room.
struct Placement {
    engine::Vec2 centre;
    float radius;
};
std::optional<Placement> placement(const ShapeSprite& piece);

} // namespace figure_symbols
