/*
 * Runs a countdown whose remaining time is stored only as the fill's percentage. Each update reads
 * it back through getTimeLeft, subtracts the frame's time and writes the result with updateView,
 * which also sets the label. When nothing is left, update unschedules the bar and calls the
 * owner's callback.
 */
#include "TimerBar.h"

#include "GameFonts.h"
#include "engine/core/Log.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

using namespace engine;

TimerBar* TimerBar::createWithTotalTime(float seconds) {
    auto* bar = new TimerBar;
    // Set before init, which draws the full bar from it.
    bar->totalTime = seconds;
    return createAutoreleased(bar, [](TimerBar& b) { return b.init(); });
}

bool TimerBar::init() {
    if (!Node::init())
        return false;
    Sprite* front = Sprite::create("energy_front.png");
    if (!front)
        log("TimerBar: image 'energy_front.png' is missing; the bar shows no fill");
    frontBar = ProgressBar::create(front);
    backSprite = Sprite::create("energy_back.png");
    if (!backSprite)
        log("TimerBar: image 'energy_back.png' is missing; the bar shows no track");
    if (frontBar) {
        // The filled part starts at the left edge and shrinks toward it.
        frontBar->setMidpoint({0, 0});
        // Only the width follows the percentage; the height stays whole.
        frontBar->setBarChangeRate({1, 0});
    }
    if (backSprite) {
        addChild(backSprite.get());
        setContentSize(backSprite->getContentSize());
    }
    if (frontBar)
        addChild(frontBar.get());

    timeLabel = Label::createWithTTF("", game_fonts::kDefaultFont, 32);
    if (timeLabel) {
        timeLabel->setAnchorPoint({0.5f, 0.5f});
        timeLabel->setPosition({frontBar ? frontBar->getContentSize().width : 0, 0});
        timeLabel->setColor({0, 0, 1});
        addChild(timeLabel.get());
    }
    // Fills the bar to 100 percent, the value from which the first update counts down.
    updateView(totalTime);
    scheduleUpdate();
    return true;
}

std::string TimerBar::formatTimeLeft(float seconds) {
    // Clamped so that no float, however large, overflows the whole-second count.
    double whole = std::trunc(static_cast<double>(seconds));
    // 75.9 gives 75, shown as "01:15". Negative values and NaN give 0, as both comparisons fail.
    int s = whole >= INT_MAX ? INT_MAX : (whole > 0 ? static_cast<int>(whole) : 0);
    int m = s / 60, sec = s % 60;
    char minutes[16], secs[16], text[40];
    std::snprintf(minutes, sizeof minutes, m <= 9 ? "0%d" : "%d", m);
    std::snprintf(secs, sizeof secs, sec <= 9 ? "0%d" : "%d", sec);
    std::snprintf(text, sizeof text, "%s:%s", minutes, secs);
    return text;
}

void TimerBar::updateView(float t) {
    // Written so that NaN fails every test as well.
    if (!(totalTime > 0) || !(t >= 0 && t <= totalTime))
        return;
    // With 15 of 60 seconds left this stores 25, and getTimeLeft turns it back into 60 * 25 / 100
    // = 15.
    if (frontBar)
        frontBar->setPercentage(t / totalTime * 100);
    if (timeLabel)
        timeLabel->setString(formatTimeLeft(t));
}

float TimerBar::getTimeLeft() const {
    return frontBar ? totalTime * frontBar->getPercentage() / 100 : 0;
}

void TimerBar::update(float dt) {
    float left = getTimeLeft() - dt;
    if (left >= 0)
        updateView(left);
    // Exactly 0 passes both tests, so the bar is drawn empty before time-up is reported.
    if (left <= 0) {
        // Unscheduled before the callback, so that time-up is not reported again on the next
        // frame.
        unscheduleAllCallbacks();
        if (timeUpCallback) {
            logRoutine("----------it's time up----------------");
            auto callback = timeUpCallback; // the owner may replace or drop the bar meanwhile
            callback();
        }
    }
}

void TimerBar::stop() {
    // The fill is left as it is, so getTimeLeft still tells the time at which the bar was stopped.
    unscheduleAllCallbacks();
    state = TIMER_STATE_STOPPED;
}

void TimerBar::pause() {
    Node::pause();
    state = TIMER_STATE_PAUSED;
}

void TimerBar::resume() {
    Node::resume();
    state = TIMER_STATE_RUNNING;
}

void TimerBar::describe(nlohmann::json& out) const {
    Node::describe(out);
    out["state"] = state;
    out["timeLeft"] = getTimeLeft();
    out["totalTime"] = totalTime;
}
