#include "engine/action/Action.h"

#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

namespace {
template <class T> T* autoreleased(T* action) {
    action->autorelease();
    return action;
}
} // namespace

void Action::startWithTarget(Node* target) {
    target_ = target;
}

// Interval actions ----------------------------------------------------------------------------

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

float IntervalAction::step(float dt) {
    if (done_)
        return dt;
    elapsed_ += dt;
    if (duration_ <= 0 || elapsed_ >= duration_) {
        progress(1);
        done_ = true;
        return duration_ <= 0 ? dt : elapsed_ - duration_;
    }
    progress(elapsed_ / duration_);
    return -1;
}

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleTo(duration, scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::progress(float t) {
    target_->setScaleX(startX_ + (endX_ - startX_) * t);
    target_->setScaleY(startY_ + (endY_ - startY_) * t);
}

DelayTime* DelayTime::create(float duration) {
    return autoreleased(new DelayTime(duration));
}

// Instant and composite actions ---------------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> callback) {
    return autoreleased(new CallFunc(std::move(callback)));
}

float CallFunc::step(float dt) {
    if (!done_) {
        done_ = true;
        if (callback_)
            callback_();
    }
    return dt;
}

Sequence* Sequence::create(std::initializer_list<Action*> actions) {
    auto* sequence = new Sequence;
    for (Action* action : actions)
        if (action)
            sequence->actions_.emplace_back(action);
    return autoreleased(sequence);
}

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    current_ = 0;
    if (!actions_.empty())
        actions_[0]->startWithTarget(target);
}

float Sequence::step(float dt) {
    while (current_ < actions_.size()) {
        Ptr<Action> action = actions_[current_];
        float left = action->step(dt);
        if (left < 0)
            return -1;
        dt = left;
        if (++current_ < actions_.size())
            actions_[current_]->startWithTarget(target_);
    }
    return dt;
}

// The manager ----------------------------------------------------------------------------------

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
    for (auto& e : entries_)
        e->alive = false;
    entries_.clear();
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

} // namespace engine
