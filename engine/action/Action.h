#pragma once
// Actions that change a node over time: scale-to, sequences, call-backs, delays. Nodes run them
// through the stage's action manager (scene/ActionManager.h).

#include "engine/core/Ref.h"
#include "engine/scene/ActionManager.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace engine {

// Actions with a duration that map elapsed time to progress 0..1.
class IntervalAction : public Action {
public:
    float getDuration() const { return duration_; }
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return done_; }

protected:
    explicit IntervalAction(float duration) : duration_(duration) {}
    virtual void progress(float t) = 0; // t in 0..1
    float duration_;
    float elapsed_ = 0;
    bool done_ = false;
};

class ScaleTo : public IntervalAction {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;

private:
    ScaleTo(float duration, float sx, float sy) : IntervalAction(duration), endX_(sx), endY_(sy) {}
    void progress(float t) override;
    float startX_ = 1, startY_ = 1, endX_, endY_;
};

class DelayTime : public IntervalAction {
public:
    static DelayTime* create(float duration);

private:
    using IntervalAction::IntervalAction;
    void progress(float) override {}
};

class CallFunc : public Action {
public:
    static CallFunc* create(std::function<void()> callback);
    float step(float dt) override;
    bool isDone() const override { return done_; }

private:
    explicit CallFunc(std::function<void()> callback) : callback_(std::move(callback)) {}
    std::function<void()> callback_;
    bool done_ = false;
};

// Runs its actions one after the other; time left over by one goes to the next in the same frame.
class Sequence : public Action {
public:
    static Sequence* create(std::initializer_list<Action*> actions);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return current_ >= actions_.size(); }

private:
    Sequence() = default;
    RefVector<Action> actions_;
    std::size_t current_ = 0;
};

} // namespace engine
