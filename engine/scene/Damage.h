#pragma once
// What changed on screen since the last frame, so the director redraws only that region.
// Nodes report their own changes (Node::markDirty); anything else calls invalidateAll().

#include "engine/core/Geometry.h"

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

namespace engine::damage {

// A change that alters what a frame shows and that no single node accounts for (a scene change,
// a new resolution): the current stage redraws its next frame in full.
void invalidateAll();

// A node may describe where it draws as a few boxes (a turned sprite's shape follows them more
// closely than one box around it does).
constexpr int kMostDrawnAreas = 8;

// One visible node as drawn in a frame: which node, and the canvas pixels it may touch.
struct Drawn {
    uint64_t serial = 0;
    PixelRect box; // around all areas; empty for nodes that draw nothing themselves
    std::array<PixelRect, kMostDrawnAreas> areas{};
    int areaCount = 0;
    Affine canvasFromNode; // where its reported parts land
    PixelRect opaque;      // canvas pixels that its own drawing makes opaque (Node::opaqueArea)

    bool sameAreas(const Drawn& other) const;
};
using DrawList = std::vector<Drawn>; // in drawing order

// The changes reported to one stage since its last frame was drawn.
class Tracker {
public:
    void invalidateAll();
    // The look of the node with this serial changed.
    void nodeChanged(uint64_t serial);
    // Only this node-space part of the node's drawing changed, while it stays where it is (a bar
    // whose end moved). A node that also moves or changes otherwise is redrawn whole.
    void nodePartChanged(uint64_t serial, Rect part);
    // Bumped by every change of either kind, so an unchanged screen is not redrawn.
    unsigned long long generation() const { return generation_; }

    // The canvas rectangles that must be redrawn to go from `before` to `after`, given the
    // changes reported since `before` was drawn: the old and new boxes of changed or moved nodes,
    // of nodes that appeared or left, and of nodes whose place in the drawing order changed; the
    // reported parts of nodes that stayed. Boxes that overlap, or lie so close that one redraw
    // of their union costs little more, are merged. Empty when no pixel can differ; the whole
    // canvas when a change was reported that no node accounts for. Consumes the reported changes.
    std::vector<PixelRect> takeRegions(const DrawList& before, const DrawList& after,
                                       PixelRect canvas);
    // The same without consuming the changes (for two lists drawn into one frame).
    std::vector<PixelRect> regionsBetween(const DrawList& before, const DrawList& after,
                                          PixelRect canvas) const;
    // Whether `after` is `before`, unchanged and in the same order, followed by more nodes (a
    // dialog opened on top): the frame `before` made then needs only those drawn over it.
    bool onlyAddedOnTop(const DrawList& before, const DrawList& after) const;
    // The same as one rectangle, the union of those (for callers that redraw one region).
    std::optional<PixelRect> takeRegion(const DrawList& before, const DrawList& after,
                                        PixelRect canvas);
    // Forgets the reported changes (after a full redraw).
    void clear();

private:
    unsigned long long generation_ = 0;
    bool everything_ = true; // nothing has been drawn yet
    std::unordered_set<uint64_t> nodes_;
    std::vector<std::pair<uint64_t, Rect>> parts_;
};

// The canvas pixels a node-space rectangle can touch, with a pixel to spare for filtering.
PixelRect canvasBox(const Affine& canvasFromNode, Rect local);

// The canvas pixels wholly inside a node-space rectangle, less a pixel along each edge (where
// coverage and filtering may soften it); empty unless the transform keeps the axes.
PixelRect innerBox(const Affine& canvasFromNode, Rect local);

// Merges rectangles that overlap or nearly touch until none are left to merge; the result holds
// every pixel of the input. Kept separate when redrawing their union would cost clearly more.
std::vector<PixelRect> mergeNearby(std::vector<PixelRect> boxes);

// The smallest rectangle holding all of them (empty for none).
PixelRect unionOf(const std::vector<PixelRect>& boxes);

} // namespace engine::damage
