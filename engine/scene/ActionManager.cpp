#include "engine/scene/ActionManager.h"

#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

void ActionManager::add(Action* action, Node* target) {
    auto entry = std::make_shared<Entry>();
    entry->action = action;
    entry->target = target;
    action->startWithTarget(target);
    entries_.push_back(std::move(entry));
}

void ActionManager::removeAll(Node* target) {
    for (auto& e : entries_)
        if (e->target == target)
            e->alive = false;
}

void ActionManager::removeEverything() {
    // Taken out before they go: a call-back may hold the last reference to a node, whose
    // destructor removes its actions from this very list.
    auto entries = std::move(entries_);
    entries_.clear();
    for (auto& e : entries)
        e->alive = false;
}

std::size_t ActionManager::count(const Node* target) const {
    return std::count_if(entries_.begin(), entries_.end(),
                         [&](auto& e) { return e->alive && e->target == target; });
}

void ActionManager::tick(float dt) {
    auto entries = entries_;
    for (auto& e : entries) {
        if (!e->alive || !e->target->isActive())
            continue;
        Ptr<Node> guard(e->target); // a call-back may remove the node
        e->action->step(dt);
        if (e->action->isDone())
            e->alive = false;
    }
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [](auto& e) { return !e->alive; }),
        entries_.end());
}

bool ActionManager::hasActive() const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [](auto& e) { return e->alive && e->target->isActive(); });
}

} // namespace engine
