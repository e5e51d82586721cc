/*
 * Turns the draw lists of two frames, and the changes reported between them, into the canvas
 * rectangles to redraw. Reports gather in a Tracker as serials, as node-space parts, or as one
 * flag standing for everything. regionsBetween pairs the nodes of both lists by serial, collects
 * old and new areas clipped to the canvas, and passes them to mergeNearby. takeRegions and
 * takeRegion also forget the reports, so a caller comparing several pairs of lists for one frame
 * uses regionsBetween and calls clear() at the end.
 */
#include "engine/scene/Damage.h"

#include "engine/scene/Stage.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace engine::damage {

void invalidateAll() {
    Stage::current().damage().invalidateAll();
}

// Only the first areaCount entries count; the rest of the fixed array is ignored. The transform is
// not compared here, so regionsBetween checks it separately before it relies on a reported part.
bool Drawn::sameAreas(const Drawn& other) const {
    if (!(box == other.box) || areaCount != other.areaCount)
        return false;
    for (int i = 0; i < areaCount; ++i)
        if (!(areas[i] == other.areas[i]))
            return false;
    return true;
}

void Tracker::invalidateAll() {
    ++generation_;
    everything_ = true;
}

void Tracker::nodeChanged(uint64_t serial) {
    ++generation_;
    nodes_.insert(serial);
}

void Tracker::nodePartChanged(uint64_t serial, Rect part) {
    ++generation_;
    parts_.emplace_back(serial, part);
}

PixelRect canvasBox(const Affine& canvasFromNode, Rect local) {
    if (local.size.width <= 0 || local.size.height <= 0)
        return {};
    Rect box = geometry::transformedBox(
        canvasFromNode * Affine::translation(local.origin.x, local.origin.y), local.size);
    // Infinity or NaN has no pixel position, and a box that is too small would leave stale pixels,
    // so this one runs from -1048576 to 1048576 on both axes; regionsBetween clips it to the
    // canvas.
    if (!std::isfinite(box.origin.x) || !std::isfinite(box.origin.y) ||
        !std::isfinite(box.size.width) || !std::isfinite(box.size.height))
        return {-(1 << 20), -(1 << 20), 1 << 21, 1 << 21}; // somewhere: assume everywhere
    // Converting a float outside the range of int is undefined, hence the clamp first.
    auto clampToInt = [](float v) { return static_cast<int>(std::clamp(v, -1e7f, 1e7f)); };
    // Rounds outwards: edges at 10.2 and 20.5 become 10 - 1 = 9 and 21 + 1 = 22, a width of 13.
    int x0 = clampToInt(std::floor(box.minX())) - 1, y0 = clampToInt(std::floor(box.minY())) - 1;
    int x1 = clampToInt(std::ceil(box.maxX())) + 1, y1 = clampToInt(std::ceil(box.maxY())) + 1;
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect innerBox(const Affine& canvasFromNode, Rect local) {
    if (local.size.width <= 0 || local.size.height <= 0 || canvasFromNode.b != 0 ||
        canvasFromNode.c != 0)
        return {};
    Vec2 p = canvasFromNode.apply(local.origin);
    Vec2 q = canvasFromNode.apply({local.maxX(), local.maxY()});
    // Rounds inwards: edges at 10.2 and 20.5 become 11 + 1 = 12 and 20 - 1 = 19, a width of 7. The
    // min and max put the corners in order when the transform mirrors.
    const float x0 = std::ceil(std::min(p.x, q.x)) + 1, x1 = std::floor(std::max(p.x, q.x)) - 1;
    const float y0 = std::ceil(std::min(p.y, q.y)) + 1, y1 = std::floor(std::max(p.y, q.y)) - 1;
    // The comparisons are negated so that NaN, which fails them all, also gives the empty box. The
    // limits keep the casts below within int.
    if (!(x0 < x1 && y0 < y1) || !(x0 > -1e7f && x1 < 1e7f && y0 > -1e7f && y1 < 1e7f))
        return {};
    return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
            static_cast<int>(y1 - y0)};
}

// generation_ keeps its value: it counts reports over the tracker's whole life, and a reset could
// match a number a caller remembered.
void Tracker::clear() {
    everything_ = false;
    nodes_.clear();
    parts_.clear();
}

namespace {

// Redrawing a rectangle walks the whole scene once more: two boxes are kept apart only when
// their union would redraw more pixels than that walk costs.
constexpr int64_t kSeparateRedrawPixels = 64 * 64;
// Past this many boxes, merging would cost more than it saves.
constexpr std::size_t kMostBoxes = 64;

bool sameTransform(const Affine& m, const Affine& n) {
    return m.a == n.a && m.b == n.b && m.c == n.c && m.d == n.d && m.tx == n.tx && m.ty == n.ty;
}

// Computed in 64 bits, since a clamped box can be about 20 million pixels on a side, far past what
// a 32-bit product holds.
int64_t area(PixelRect r) {
    return r.empty() ? 0 : static_cast<int64_t>(r.width) * r.height;
}

} // namespace

PixelRect unionOf(const std::vector<PixelRect>& boxes) {
    PixelRect all;
    for (const PixelRect& box : boxes)
        all = geometry::unite(all, box);
    return all;
}

std::vector<PixelRect> mergeNearby(std::vector<PixelRect> boxes) {
    boxes.erase(std::remove_if(boxes.begin(), boxes.end(), [](PixelRect r) { return r.empty(); }),
                boxes.end());
    if (boxes.size() > kMostBoxes)
        return {unionOf(boxes)};
    for (bool merged = true; merged;) {
        merged = false;
        // Every merge starts the search again, because the grown box may now reach one that was
        // already passed over. Each merge removes a box, so the loop ends.
        for (std::size_t i = 0; i < boxes.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                PixelRect both = geometry::unite(boxes[i], boxes[j]);
                // Two 10x10 boxes in opposite corners of a 100x100 square stay apart, as 10000 >
                // 200 + 4096; with a gap of 100 in one row their union is 120x10 = 1200, so they
                // merge.
                if (area(both) > area(boxes[i]) + area(boxes[j]) + kSeparateRedrawPixels)
                    continue;
                boxes[i] = both;
                boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
                break;
            }
    }
    return boxes;
}

std::vector<PixelRect> Tracker::takeRegions(const DrawList& before, const DrawList& after,
                                            PixelRect canvas) {
    // The regions have to be worked out before clear() drops the reports they depend on.
    std::vector<PixelRect> regions = regionsBetween(before, after, canvas);
    clear();
    return regions;
}

std::vector<PixelRect> Tracker::regionsBetween(const DrawList& before, const DrawList& after,
                                               PixelRect canvas) const {
    if (everything_)
        return {canvas};
    struct Place {
        std::size_t order;
        const Drawn* drawn;
    };
    // Nodes of the old frame by serial. Each one found again in `after` is erased, so what remains
    // at the end is no longer drawn.
    std::unordered_map<uint64_t, Place> old;
    old.reserve(before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        old.emplace(before[i].serial, Place{i, &before[i]});
    // Parts count for nodes that stayed in place and changed in no other way.
    std::unordered_map<uint64_t, std::vector<Rect>> parts;
    for (auto& [serial, part] : parts_)
        parts[serial].push_back(part);

    std::vector<PixelRect> boxes;
    auto add = [&](PixelRect box) {
        box = geometry::intersect(box, canvas);
        if (!box.empty())
            boxes.push_back(box);
    };
    auto addAreas = [&](const Drawn& drawn) {
        for (int i = 0; i < drawn.areaCount; ++i)
            add(drawn.areas[i]);
    };
    std::size_t lastOldOrder = 0;
    bool anyOld = false;
    for (const Drawn& now : after) {
        auto it = old.find(now.serial);
        if (it == old.end()) {
            addAreas(now); // appeared
            continue;
        }
        const Place& was = it->second;
        // Drawn out of its former order relative to the nodes before it: it may now cover them
        // or be covered by them.
        bool reordered = anyOld && was.order < lastOldOrder;
        auto part = parts.find(now.serial);
        // Parts are where the node is now; they only tell what changed if it has not moved.
        bool moved =
            part != parts.end() && !sameTransform(was.drawn->canvasFromNode, now.canvasFromNode);
        if (reordered || moved || !was.drawn->sameAreas(now) || nodes_.count(now.serial)) {
            addAreas(*was.drawn);
            addAreas(now);
        } else if (part != parts.end()) {
            // The part is mapped with the current transform and cut to the node's own box, as
            // canvasBox adds a margin that may stick out of it.
            for (Rect p : part->second)
                add(geometry::intersect(canvasBox(now.canvasFromNode, p), now.box));
        }
        // Holds the furthest old position seen so far. If A, B, C becomes C, A, B, then C sets it
        // to 2, and A (0) and B (1) count as reordered; redrawing those two covers every overlap
        // with C.
        lastOldOrder = std::max(lastOldOrder, was.order);
        anyOld = true;
        old.erase(it);
    }
    for (auto& [serial, was] : old)
        addAreas(*was.drawn); // left the screen
    return mergeNearby(std::move(boxes));
}

bool Tracker::onlyAddedOnTop(const DrawList& before, const DrawList& after) const {
    if (everything_ || after.size() <= before.size())
        return false;
    // Nodes are paired by position, not by serial, so an insertion or a swap below the top already
    // fails the test.
    for (std::size_t i = 0; i < before.size(); ++i) {
        const Drawn &was = before[i], &now = after[i];
        // A change reported for a node that draws nothing itself (a parent given a child)
        // changes no pixel; its children tell their own changes, as regionsBetween takes them.
        const bool reported = nodes_.count(now.serial) != 0 ||
                              std::any_of(parts_.begin(), parts_.end(), [&](const auto& part) {
                                  return part.first == now.serial;
                              });
        if (was.serial != now.serial || !was.sameAreas(now) || (reported && now.areaCount > 0))
            return false;
    }
    return true;
}

std::optional<PixelRect> Tracker::takeRegion(const DrawList& before, const DrawList& after,
                                             PixelRect canvas) {
    PixelRect all = unionOf(takeRegions(before, after, canvas));
    if (all.empty())
        return std::nullopt;
    return all;
}

} // namespace engine::damage
