#pragma once
// The colour symbols of a figure's pieces: a badge for each piece, at the piece's tap point and as
// large as the piece's own region there allows, above every piece so nothing covers it. Badges take
// no touches, so a touch reaches the same piece with or without them.

#include "TapPoint.h"

#include <optional>
#include <vector>

namespace engine {
class Node;
}
class ShapeSprite;

namespace figure_symbols {

// Gives every piece of `pieces` that has none a badge, a child of `figure` (the node holding the
// pieces), showing the symbol of the colour it shows; the piece keeps it up to date from then on.
// Call once the figure sits where it is drawn: the places are worked out in its own space then.
void attach(engine::Node& figure, const std::vector<ShapeSprite*>& pieces);

// Where a piece's badge goes, from the piece's tap target: its tap point, and a circle around it
// inside the region where the piece is the topmost opaque piece of its figure, in design units.
// Nothing for a region with no room.
struct Placement {
    engine::Vec2 centre;
    float radius;
};
std::optional<Placement> placement(const tap_point::Target& target);

} // namespace figure_symbols
