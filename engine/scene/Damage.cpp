#include "engine/scene/Damage.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace engine::damage {

namespace {
struct Pending {
    unsigned long long generation = 0;
    bool everything = true; // nothing has been drawn yet
    std::unordered_set<uint64_t> nodes;
};

Pending& pending() {
    static Pending state;
    return state;
}

PixelRect unite(PixelRect a, PixelRect b) {
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect intersect(PixelRect a, PixelRect b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    if (x1 <= x0 || y1 <= y0)
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}
} // namespace

void everything() {
    ++pending().generation;
    pending().everything = true;
}

void node(uint64_t serial) {
    ++pending().generation;
    pending().nodes.insert(serial);
}

unsigned long long generation() {
    return pending().generation;
}

void clear() {
    pending().everything = false;
    pending().nodes.clear();
}

std::optional<PixelRect> takeRegion(const DrawList& before, const DrawList& after,
                                    PixelRect canvas) {
    Pending& changes = pending();
    if (changes.everything) {
        clear();
        return canvas;
    }
    struct Place {
        std::size_t order;
        PixelRect box;
    };
    std::unordered_map<uint64_t, Place> old;
    old.reserve(before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        old.emplace(before[i].serial, Place{i, before[i].box});

    PixelRect region;
    std::size_t lastOldOrder = 0;
    bool anyOld = false;
    for (const Drawn& now : after) {
        auto it = old.find(now.serial);
        if (it == old.end()) {
            region = unite(region, now.box); // appeared
            continue;
        }
        const Place& was = it->second;
        // Drawn out of its former order relative to the nodes before it: it may now cover them
        // or be covered by them.
        bool reordered = anyOld && was.order < lastOldOrder;
        if (reordered || !(was.box == now.box) || changes.nodes.count(now.serial))
            region = unite(region, unite(was.box, now.box));
        lastOldOrder = std::max(lastOldOrder, was.order);
        anyOld = true;
        old.erase(it);
    }
    for (auto& [serial, was] : old)
        region = unite(region, was.box); // left the screen
    clear();
    region = intersect(region, canvas);
    if (region.empty())
        return std::nullopt;
    return region;
}

} // namespace engine::damage
