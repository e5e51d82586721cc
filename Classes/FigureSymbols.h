#pragma once
// The colour symbols of a figure's pieces: a badge for each piece, at the piece's tap point and as
// large as the piece's own region there allows, above every piece so nothing covers it. Badges take
// no touches, so a touch reaches the same piece with or without them.

class ShapeContainer;
class ShapeSprite;

namespace figure_symbols {

// Gives every piece of `figure` that has none a badge showing the symbol of the colour it shows.
// Call once the figure sits where it is drawn: the places are worked out in its own space then.
void attach(ShapeContainer& figure);

// Shows the symbol of the colour `piece` shows now on its badge, if it has one.
void refresh(ShapeSprite& piece);

// The radius of the largest circle around the piece's tap point inside the region where it is the
// topmost opaque piece of its figure, in design units, up to `limit`; 0 without a tap point.
float clearance(const ShapeSprite& piece, float limit);

} // namespace figure_symbols
