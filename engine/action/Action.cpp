/*
 * An action is started on a node and then stepped with frame time. A step answers a negative
 * number while the action still runs, or else the time it did not use. Sequence relies on that
 * answer to carry spare time into the next action. The factories hand out autoreleased objects, so
 * a caller that keeps one must hold its own reference.
 */
#include "engine/action/Action.h"

#include "engine/scene/Node.h"

namespace engine {

namespace {
template <class T> T* autoreleased(T* action) {
    action->autorelease();
    return action;
}
} // namespace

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
    // A duration of zero or less finishes on the first step and never reaches the division below.
    if (duration_ <= 0 || elapsed_ >= duration_) {
        progress(1);
        done_ = true;
        // With a duration of 0.25, an elapsed time of 0.2 and a dt of 0.1, elapsed becomes 0.3 and
        // 0.05 is handed back.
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
        // Set before the call, so a callback that steps this action again does not run twice.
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
        // Started only once its predecessor has ended, so a ScaleTo here begins from the scale the
        // earlier action left.
        if (++current_ < actions_.size())
            actions_[current_]->startWithTarget(target_);
    }
    return dt;
}

} // namespace engine
