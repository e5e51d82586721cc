#pragma once
// What changed on screen since the last frame, so the director redraws only that region.
// Nodes report their own changes (Node::markDirty); anything else reports "everything".

#include "engine/render/Canvas.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace engine::damage {

// A change no single node accounts for (a scene change, a new resolution): redraw it all.
void everything();
// The look of the node with this serial changed.
void node(uint64_t serial);
// Bumped by every change of either kind.
unsigned long long generation();

// One visible node as drawn in a frame: which node, and the canvas pixels it may touch.
struct Drawn {
    uint64_t serial;
    PixelRect box; // empty for nodes that draw nothing themselves
};
using DrawList = std::vector<Drawn>; // in drawing order

// The canvas region that must be redrawn to go from `before` to `after`, given the changes
// reported since `before` was drawn: the old and new boxes of changed or moved nodes, of nodes
// that appeared or left, and of nodes whose place in the drawing order changed. Nothing when no
// pixel can differ; the whole canvas when a change was reported that no node accounts for.
// Consumes the reported changes.
std::optional<PixelRect> takeRegion(const DrawList& before, const DrawList& after,
                                    PixelRect canvas);
// Forgets the reported changes (after a full redraw).
void clear();

} // namespace engine::damage
