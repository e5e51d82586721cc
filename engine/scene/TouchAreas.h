#pragma once
// Touch areas a thumb can hit. On a touch screen each control the player can reach grows its
// touch area to at least a minimum size in each direction, centred on its box, into free space
// only: where two areas would meet, each stops halfway between the two boxes, and none reaches
// over another reachable thing's box (a figure's pieces keep their own pixel-exact rule and never
// grow). What is drawn never changes; only where a touch lands does.

#include "engine/scene/Node.h"

#include <vector>

namespace engine::touch_areas {

// Sets the touch area of every reachable control of `scene` that grows one (Node::
// growsTouchArea) for a minimum of `minimum` design units, and clears every other node's;
// a minimum of 0 clears them all, as off a touch screen.
void update(Node* scene, float minimum);

// The areas for `boxes` (design space), of which those flagged in `grows` grow to `minimum`
// while the others stay obstacles; the others' entries are their boxes.
std::vector<Rect> layout(const std::vector<Rect>& boxes, const std::vector<bool>& grows,
                         float minimum);

} // namespace engine::touch_areas
