#include "engine/scene/Damage.h"

#include "engine/scene/Stage.h"

#include <algorithm>
#include <unordered_map>

namespace engine::damage {

void invalidateAll() {
    Stage::current().damage().invalidateAll();
}

void Tracker::invalidateAll() {
    ++generation_;
    everything_ = true;
}

void Tracker::nodeChanged(uint64_t serial) {
    ++generation_;
    nodes_.insert(serial);
}

void Tracker::clear() {
    everything_ = false;
    nodes_.clear();
}

std::optional<PixelRect> Tracker::takeRegion(const DrawList& before, const DrawList& after,
                                             PixelRect canvas) {
    if (everything_) {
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

    using geometry::unite;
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
        if (reordered || !(was.box == now.box) || nodes_.count(now.serial))
            region = unite(region, unite(was.box, now.box));
        lastOldOrder = std::max(lastOldOrder, was.order);
        anyOld = true;
        old.erase(it);
    }
    for (auto& [serial, was] : old)
        region = unite(region, was.box); // left the screen
    clear();
    region = geometry::intersect(region, canvas);
    if (region.empty())
        return std::nullopt;
    return region;
}

} // namespace engine::damage
