#pragma once
// A countdown drawn as a bar that empties toward its left end, with the time left beside it as
// minutes:seconds. It counts down by itself every frame and reports time-up once. The fill of
// the bar is the countdown's state: the time left is always total x percentage / 100.

#include "engine/scene/Label.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Sprite.h"

#include <functional>
#include <string>

class TimerBar : public engine::Node {
public:
    static constexpr int TIMER_STATE_RUNNING = 170;
    static constexpr int TIMER_STATE_PAUSED = 171;
    static constexpr int TIMER_STATE_STOPPED = 172;

    static TimerBar* createWithTotalTime(float seconds);

    // Called once when the time is used up; assigned by the owner right after creation.
    std::function<void()> timeUpCallback;

    // Shows `t` seconds left; values outside 0..total are ignored.
    void updateView(float t);
    // Ends the countdown for good.
    void stop();
    // The node's own pause and resume, so pausing the bar as a node also records the state.
    void pause() override;
    void resume() override;
    int getState() const { return state; }
    float getTimeLeft() const;
    float getTotalTime() const { return totalTime; }

    void update(float dt) override;
    void describe(nlohmann::json& out) const override;

    // "mm:ss" for `seconds` left, whole seconds truncated.
    static std::string formatTimeLeft(float seconds);

protected:
    TimerBar() = default;
    bool init() override;

private:
    engine::Ptr<engine::ProgressBar> frontBar;
    engine::Ptr<engine::Sprite> backSprite;
    engine::Ptr<engine::Label> timeLabel;
    float totalTime = 0;
    int state = TIMER_STATE_RUNNING;
};
