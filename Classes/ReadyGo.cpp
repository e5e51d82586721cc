/*
 * Runs a countdown overlay on a repeating one-second schedule. Creation stores the seconds and
 * builds the label, but the label joins the scene and the clock starts only in onEnter. Each tick
 * then lowers timeLeft and redraws; once the value is below zero it stops the schedule, calls
 * finishCallback and removes the overlay. The owner therefore has to set the callback before that
 * last tick.
 */
#include "ReadyGo.h"

#include "engine/action/Action.h"
#include "engine/app/Director.h"
#include "engine/input/Touch.h"

#include <climits>
#include <cstdio>
#include <nlohmann/json.hpp>

using namespace engine;

namespace {
constexpr const char* kTickKey = "ReadyGo.tick";
constexpr float kTickSeconds = 1.0f;
} // namespace

ReadyGo* ReadyGo::createWithTotalTime(float seconds) {
    auto* overlay = new ReadyGo;
    overlay->timeLeft = seconds;
    return createAutoreleased(overlay, [](ReadyGo& o) { return o.init(); });
}

bool ReadyGo::init() {
    if (!initWithColor({0, 0, 0, 0}))
        return false;
    Size visible = Director::instance().getVisibleSize();
    if (Label* label = Label::createWithTTF("", "fonts/Marker Felt.ttf", 100)) {
        label->setColor({255, 255, 255});
        label->setPosition({visible.width / 2, visible.height / 2});
        setTimeLabel(label);
    }
    // Nothing below the overlay may be played while it counts.
    auto* listener = TouchListener::create();
    listener->swallowTouches = true;
    listener->onTouchBegan = [](Touch&, Event&) { return true; };
    addTouchListener(listener);
    setColor({0, 0, 0});
    setOpacity(128);
    return true;
}

void ReadyGo::setTimeLabel(Label* label) {
    if (timeLabel == label)
        return;
    timeLabel = label;
}

void ReadyGo::onEnter() {
    ColorLayer::onEnter();
    if (timeLabel && !timeLabel->getParent())
        addChild(timeLabel.get());
    updateView(timeLeft);
    schedule([this](float) { tick(); }, kTickSeconds, kTickKey);
}

void ReadyGo::updateView(float t) {
    if (!timeLabel)
        return;
    // Fractions are cut, so 2.5 shows 2 and 0.5 already counts as 0. Values too large for an int
    // are capped first, because converting them would be undefined; the longest result, ten
    // digits, fits the buffer.
    int n = t >= 1 ? (t < static_cast<float>(INT_MAX) ? static_cast<int>(t) : INT_MAX) : 0;
    if (n > 0) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", n);
        timeLabel->setString(text);
    } else {
        timeLabel->setString("Go!");
    }
    // Each pulse lasts exactly one tick; the previous one has just ended. With less motion asked
    // for, the digits just change.
    if (Director::instance().isMotionReduced())
        return;
    timeLabel->runAction(
        Sequence::create({ScaleTo::create(0.5f, 3.0f), ScaleTo::create(0.5f, 0.8f)}));
}

void ReadyGo::tick() {
    timeLeft -= 1.0f;
    updateView(timeLeft);
    // Testing for below zero, not for zero, gives "Go!" its full second: from 3 the label shows 3,
    // 2, 1, "Go!", and the fourth tick reaches -1 and ends the count.
    if (timeLeft < 0) {
        unscheduleAllCallbacks();
        Ptr<ReadyGo> keep(this); // the parent may hold the only other reference
        if (finishCallback)
            finishCallback();
        removeFromParent(true);
    }
}

void ReadyGo::describe(nlohmann::json& out) const {
    ColorLayer::describe(out);
    out["timeLeft"] = timeLeft;
}
