// The ready-go overlay: its timeline on the virtual clock and its swallowing of touches.

#include "ReadyGo.h"
#include "engine/ui/Menu.h"
#include "game_stage.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class ReadyGoTest : public GameTest {
protected:
    static constexpr Vec2 kButton{60, 60};

    // Runs a fresh scene with a live button beneath the overlay and starts the count. Callback
    // times go to `finishedAt` on the director's clock, so a test can check both when it finished
    // and how often.
    ReadyGo* start(float seconds, bool withCallback = true) {
        scene = Scene::create();
        Director::instance().runWithScene(scene);
        // A button under the overlay that must never be reached.
        if (auto* item = MenuItemImage::create("done.png", "done_selected.png",
                                               [this](Ref*) { ++pressed; })) {
            item->setPosition(kButton);
            Menu* menu = Menu::createWithItems({item});
            menu->setPosition({0, 0});
            scene->addChild(menu);
        }
        ReadyGo* overlay = ReadyGo::createWithTotalTime(seconds);
        if (withCallback)
            overlay->finishCallback = [this] {
                finishedAt.push_back(Director::instance().getTime());
            };
        scene->addChild(overlay, 1000);
        return overlay;
    }
    // A failed ASSERT here leaves only this helper, not the test that called it.
    void expectText(ReadyGo* overlay, const std::string& text) {
        ASSERT_NE(overlay->getTimeLabel(), nullptr);
        EXPECT_EQ(overlay->getTimeLabel()->getString(), text)
            << "at " << Director::instance().getTime();
    }
    Scene* scene = nullptr;
    int pressed = 0;
    std::vector<double> finishedAt;
};

TEST_F(ReadyGoTest, CountsThreeTwoOneGoAndCallsBackAtFourSeconds) {
    ReadyGo* overlay = start(3);
    Ptr<ReadyGo> watch(overlay);
    EXPECT_EQ(overlay->getTimeLabel()->getParent(), overlay);
    EXPECT_EQ(overlay->getOpacity(), 128);
    const char* expected[] = {"3", "2", "1", "Go!"};
    // Each text stays for 60 frames, so a count of 3 lasts 3 + 1 = 4 seconds including "Go!".
    for (int second = 0; second < 4; ++second) {
        expectText(overlay, expected[second]);
        frames(30);
        EXPECT_GT(overlay->getTimeLabel()->getScale(), 1.0f); // the pulse is under way
        frames(30);
    }
    ASSERT_EQ(finishedAt.size(), 1u);
    EXPECT_NEAR(finishedAt[0], 4.0, 1.0 / 60);
    EXPECT_EQ(overlay->getParent(), nullptr);
    // Four steps of one second from 3 end at -1, not at 0.
    EXPECT_EQ(overlay->getTimeLeft(), -1);
    // Two more seconds show that the callback does not come again.
    frames(120);
    EXPECT_EQ(finishedAt.size(), 1u);
}

TEST_F(ReadyGoTest, ShortAndFractionalCounts) {
    ReadyGo* zero = start(0);
    expectText(zero, "Go!");
    frames(60);
    EXPECT_EQ(finishedAt.size(), 1u);

    Director::instance().reset();
    finishedAt.clear();
    ReadyGo* half = start(2.5f);
    Ptr<ReadyGo> watch(half);
    // The fraction is dropped for display: 2.5, 1.5 and 0.5 show as "2", "1" and "Go!". The time
    // left then ends at 2.5 - 3 = -0.5.
    const char* expected[] = {"2", "1", "Go!"};
    for (const char* text : expected) {
        expectText(half, text);
        frames(60);
    }
    EXPECT_EQ(finishedAt.size(), 1u);
    EXPECT_EQ(half->getTimeLeft(), -0.5f);
    expectText(half, "Go!");
}

TEST_F(ReadyGoTest, SwallowsEveryTouchUntilItIsGoneEvenWithoutACallback) {
    ReadyGo* overlay = start(1, false);
    Ptr<ReadyGo> watch(overlay);
    // Taps at frames 0, 30 and 60, all within the 120 frames that a count of 1 lasts with its
    // "Go!".
    for (int i = 0; i < 3; ++i) {
        tap(kButton);
        frames(30);
    }
    EXPECT_EQ(pressed, 0);
    frames(60);
    EXPECT_EQ(overlay->getParent(), nullptr);
    // Proves that the button was pressable all along, so the zero above came from the overlay.
    tap(kButton);
    EXPECT_EQ(pressed, 1);
}

} // namespace
