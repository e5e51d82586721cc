#pragma once
// The 3-2-1-Go overlay: dims the screen, swallows every touch, counts whole seconds down in big
// digits, shows "Go!" for one second, then calls back once and takes itself off the screen.

#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"

#include <functional>

class ReadyGo : public engine::ColorLayer {
public:
    static ReadyGo* createWithTotalTime(float seconds);
    // It takes every touch while it counts: the keyboard reaches nothing below it either.
    bool isFocusScope() const override { return true; }

    // Called once when the count has run out; assigned by the owner right after creation.
    std::function<void()> finishCallback;

    virtual engine::Label* getTimeLabel() const { return timeLabel.get(); }
    virtual void setTimeLabel(engine::Label* label);

    // Shows `t` (whole seconds, or "Go!" once it reaches 0) and pulses the label.
    void updateView(float t);
    float getTimeLeft() const { return timeLeft; }

    void onEnter() override;
    void describe(nlohmann::json& out) const override;

protected:
    ReadyGo() = default;
    bool init() override;

private:
    void tick();

    float timeLeft = 0;
    engine::Ptr<engine::Label> timeLabel;
};
