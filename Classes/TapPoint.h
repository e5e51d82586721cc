#pragma once
// Where a scripted touch reaches a piece: the spot of its box farthest from everywhere the piece is
// not the topmost opaque piece of its figure. Dumps and tests use it to play; play itself never
// does.

#include "engine/core/Geometry.h"

#include <functional>
#include <optional>

namespace tap_point {

struct Target {
    engine::Vec2 point;  // design space
    float clearance = 0; // city-block design units from the point to the nearest spot not owned
};

// The search over `box`, the design-space box around the piece, where `owns` says whether the
// piece is the topmost opaque piece of its figure at a design point. Nothing when it is nowhere.
std::optional<Target> search(engine::Rect box, const std::function<bool(engine::Vec2)>& owns);

} // namespace tap_point
