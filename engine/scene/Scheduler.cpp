#include "engine/scene/Scheduler.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {
template <class List> void dropDead(List& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](auto& e) { return !e->alive; }),
               list.end());
}
} // namespace

void Scheduler::scheduleUpdate(Node* target) {
    for (auto& e : updates_)
        if (e->alive && e->target == target)
            return;
    auto entry = std::make_shared<Entry>();
    entry->target = target;
    updates_.push_back(std::move(entry));
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (auto& e : updates_)
        if (e->target == target)
            e->alive = false;
}

void Scheduler::schedule(Node* target, std::function<void(float)> callback, float interval,
                         const std::string& key) {
    // Rescheduling a key replaces its callback and interval but keeps the time already counted.
    for (auto& e : timers_)
        if (e->alive && e->target == target && e->key == key) {
            e->callback = std::move(callback);
            e->interval = interval;
            return;
        }
    auto entry = std::make_shared<Entry>();
    entry->target = target;
    entry->key = key;
    entry->callback = std::move(callback);
    entry->interval = interval;
    timers_.push_back(std::move(entry));
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    for (auto& e : timers_)
        if (e->target == target && e->key == key)
            e->alive = false;
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    for (auto& e : timers_)
        if (e->alive && e->target == target && e->key == key)
            return true;
    return false;
}

void Scheduler::unscheduleAll(Node* target) {
    unscheduleUpdate(target);
    for (auto& e : timers_)
        if (e->target == target)
            e->alive = false;
}

void Scheduler::unscheduleEverything() {
    // Taken out before they go: a callback may hold the last reference to a node, whose
    // destructor unschedules it from these very lists.
    auto updates = std::move(updates_);
    auto timers = std::move(timers_);
    updates_.clear();
    timers_.clear();
    for (auto& e : updates)
        e->alive = false;
    for (auto& e : timers)
        e->alive = false;
}

void Scheduler::tick(float dt) {
    // Work on snapshots: callbacks may schedule (runs from the next frame) or unschedule anything.
    auto updates = updates_;
    for (auto& e : updates) {
        if (!e->alive || !e->target->isActive())
            continue;
        Ptr<Node> guard(e->target); // a callback may remove its own node
        e->target->update(dt);
    }
    auto timers = timers_;
    for (auto& e : timers) {
        if (!e->alive || !e->target->isActive())
            continue;
        Ptr<Node> guard(e->target);
        e->elapsed += dt;
        if (e->interval <= 0) {
            e->callback(dt);
            continue;
        }
        while (e->alive && e->elapsed >= e->interval) {
            e->elapsed -= e->interval;
            auto callback = e->callback; // the callback may reschedule its own key
            callback(e->interval);
        }
    }
    dropDead(updates_);
    dropDead(timers_);
}

double Scheduler::secondsUntilDue() const {
    for (auto& e : updates_)
        if (e->alive && e->target->isActive())
            return 0;
    double due = std::numeric_limits<double>::infinity();
    for (auto& e : timers_) {
        if (!e->alive || !e->target->isActive())
            continue;
        if (e->interval <= 0)
            return 0;
        due = std::min(due, std::max(0.0, e->interval - e->elapsed));
    }
    return due;
}

} // namespace engine
