#pragma once
// Input driven through the real director, one frame interval of game time a frame, with the
// meanings the script commands give these verbs (see DEVELOPERS.md).

#include "engine/core/Geometry.h"

namespace engine {
class Node;
}

namespace drive {

constexpr float kFrame = 1.0f / 60;

// Runs n frames.
void frames(int n);
// Touch down at a design point, one frame, touch up there, one frame: the script's `tap`.
void tap(engine::Vec2 point);

// The middle of a node's content box, in design space.
engine::Vec2 worldCentre(const engine::Node* node);
// Taps the middle of the button carrying `tag` under `root`; false when there is none.
[[nodiscard]] bool pressButton(engine::Node* root, int tag);

} // namespace drive
