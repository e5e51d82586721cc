#pragma once
// Where a scripted touch reaches a piece: the spot of its box farthest from everywhere the piece is
// not the topmost opaque piece of its figure. Dumps and tests use it to play; play itself never
// does.

#include "ShapeSprite.h"

#include <optional>

namespace tap_point {

struct Target {
    engine::Vec2 point;  // design space
    float clearance = 0; // city-block design units from the point to the nearest spot not owned
};

// Nothing when the piece is nowhere the topmost opaque piece.
std::optional<Target> search(const ShapeSprite& piece);
std::optional<engine::Vec2> find(const ShapeSprite& piece);

} // namespace tap_point
