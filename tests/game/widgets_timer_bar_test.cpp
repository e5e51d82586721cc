// The timer bar: its display, its countdown on the virtual clock, time-up, pause and stop.

#include "TimerBar.h"
#include "game_stage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;

namespace {

class TimerBarTest : public GameTest {
protected:
    // Puts a running bar on a fresh scene; `timeUps` counts the calls of its callback.
    TimerBar* start(float seconds) {
        Scene* scene = Scene::create();
        Director::instance().runWithScene(scene);
        TimerBar* bar = TimerBar::createWithTotalTime(seconds);
        bar->timeUpCallback = [this] { ++timeUps; };
        scene->addChild(bar);
        return bar;
    }
    // Finds the first child of the wanted type, or null if there is none, so the tests need no
    // accessor on the bar.
    static Label* label(TimerBar* bar) {
        for (auto& child : bar->getChildren())
            if (auto* l = dynamic_cast<Label*>(child.get()))
                return l;
        return nullptr;
    }
    static ProgressBar* front(TimerBar* bar) {
        for (auto& child : bar->getChildren())
            if (auto* p = dynamic_cast<ProgressBar*>(child.get()))
                return p;
        return nullptr;
    }
    int timeUps = 0;
};

TEST(TimerBarText, ShowsMinutesAndSecondsWithTwoDigitsAtLeast) {
    // Seconds are cut, not rounded, and minutes may exceed two digits. The huge value is capped at
    // the largest 32-bit int: 2147483647 = 35791394 * 60 + 7.
    struct Case {
        float seconds;
        const char* text;
    } cases[] = {{75.9f, "01:15"}, {9.99f, "00:09"},   {600, "10:00"},        {6000, "100:00"},
                 {0, "00:00"},     {59.999f, "00:59"}, {3e38f, "35791394:07"}};
    for (const Case& c : cases)
        EXPECT_EQ(TimerBar::formatTimeLeft(c.seconds), c.text) << c.seconds;
}

TEST_F(TimerBarTest, CountsDownEveryFrameFromAFullBar) {
    TimerBar* bar = start(12.5f);
    ASSERT_NE(label(bar), nullptr);
    ASSERT_NE(front(bar), nullptr);
    EXPECT_EQ(label(bar)->getString(), "00:12");
    EXPECT_FLOAT_EQ(front(bar)->getPercentage(), 100);
    EXPECT_EQ(front(bar)->getSprite()->getImageName(), "energy_front.png");
    frames(156); // 2.6 s
    EXPECT_EQ(label(bar)->getString(), "00:09");
    // 12.5 - 2.6 = 9.9 seconds left, and 9.9 / 12.5 = 79.2 %.
    EXPECT_NEAR(front(bar)->getPercentage(), 79.2, 1e-3);
    EXPECT_NEAR(bar->getTimeLeft(), 9.9, 1e-4);
    EXPECT_EQ(bar->getState(), TimerBar::TIMER_STATE_RUNNING);
    EXPECT_EQ(timeUps, 0);
}

TEST_F(TimerBarTest, ReportsTimeUpExactlyOnceAndKeepsItsState) {
    TimerBar* bar = start(1);
    frames(58);
    EXPECT_EQ(timeUps, 0);
    frames(4); // 1 s of frames, give or take the rounding of 1/60
    EXPECT_EQ(timeUps, 1);
    frames(120);
    EXPECT_EQ(timeUps, 1);
    // Running out of time does not change the state; only the callback tells of it.
    EXPECT_EQ(bar->getState(), TimerBar::TIMER_STATE_RUNNING);
}

TEST_F(TimerBarTest, ABarOfNoTimeShowsNothingAndEndsOnItsFirstFrame) {
    TimerBar* bar = start(0);
    // Blank rather than the "00:00" that `formatTimeLeft` gives for 0. The bar is at 0 % as well,
    // since a total of zero allows no ratio.
    EXPECT_EQ(label(bar)->getString(), "");
    EXPECT_EQ(front(bar)->getPercentage(), 0);
    frames(1);
    EXPECT_EQ(timeUps, 1);
    EXPECT_EQ(label(bar)->getString(), "");
}

TEST_F(TimerBarTest, PauseFreezesResumeContinuesStopEndsForGood) {
    TimerBar* bar = start(10);
    frames(60);
    Node* asNode = bar; // the scene pauses it as a node
    // Called through the base pointer, so it reaches the bar's own version only if `pause` is
    // virtual.
    asNode->pause();
    EXPECT_EQ(bar->getState(), TimerBar::TIMER_STATE_PAUSED);
    float frozen = bar->getTimeLeft();
    frames(120);
    EXPECT_EQ(bar->getTimeLeft(), frozen);
    asNode->resume();
    EXPECT_EQ(bar->getState(), TimerBar::TIMER_STATE_RUNNING);
    frames(60);
    EXPECT_NEAR(bar->getTimeLeft(), frozen - 1, 1e-3);
    bar->stop();
    EXPECT_EQ(bar->getState(), TimerBar::TIMER_STATE_STOPPED);
    float stopped = bar->getTimeLeft();
    // Resuming after a stop must have no effect. The 900 frames are 15 seconds, well beyond the 8
    // or so left, so a bar that still ran would report time-up.
    bar->resume();
    frames(900);
    EXPECT_EQ(bar->getTimeLeft(), stopped);
    EXPECT_EQ(timeUps, 0);
}

TEST_F(TimerBarTest, DescribesItsStateAndTimes) {
    TimerBar* bar = start(4);
    nlohmann::json out;
    bar->describe(out);
    // Compared as a bare number, so a change to the enum's values shows here.
    EXPECT_EQ(out["state"], 170);
    EXPECT_EQ(out["totalTime"], 4.0);
    EXPECT_EQ(out["timeLeft"], 4.0);
    EXPECT_EQ(out["type"], "TimerBar");
}

} // namespace
