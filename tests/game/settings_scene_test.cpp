// The time settings screen: seeding on entry, its layout, the sliders writing at once, the back
// button, and a changed time reaching the next challenge.

#include "GameSettings.h"
#include "HuemindSettingScene.h"
#include "StartScene.h"
#include "challenge_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;
namespace settings = game_settings;

namespace {

// Holds the screen under test and finds its parts by tag or row. A test first writes the stored
// values it wants to see, then calls enter(), then reads labels or moves sliders.
class SettingsSceneTest : public GameTest {
protected:
    // A failed ASSERT in here leaves only this helper; the calling test goes on.
    void enter() {
        scene = HuemindSettingScene::createScene();
        ASSERT_NE(scene, nullptr);
        Director::instance().runWithScene(scene);
        frames(1);
    }
    // Null when the child with this tag is not a Slider.
    Slider* slider(int tag) const { return dynamic_cast<Slider*>(scene->getChildByTag(tag)); }
    // at() throws for a missing row, which fails the test instead of reading past the end.
    std::string label(std::size_t i) const { return scene->getTimeLabels().at(i)->getString(); }
    // A touch on the slider's track at `percent` of its width.
    void slideTo(int tag, int percent) {
        // The point is taken in the slider's own coordinates, at half its height, then converted
        // for tap(): on a 480 wide track, 50% is x = 240.
        Slider* s = slider(tag);
        ASSERT_NE(s, nullptr);
        Vec2 p =
            s->convertToWorldSpace({s->getContentSize().width * static_cast<float>(percent) / 100,
                                    s->getContentSize().height / 2});
        tap(p);
    }
    // Null until enter() has run.
    HuemindSettingScene* scene = nullptr;
};

// The two times are seeded into the store, while the best score just reads as 0. The first two
// labels have a plain colon and the third a full-width one, so the texts must match to the
// character.
TEST_F(SettingsSceneTest, AFreshInstallationIsSeededAndShownAtTheLeftEnds) {
    enter();
    EXPECT_EQ(settings::read(settings::kMemoriseTimeKey), 0.5f);
    EXPECT_EQ(settings::read(settings::kFillTimeKey), 2.0f);
    EXPECT_EQ(settings::read(settings::kBestScoreKey), 0.0f);
    ASSERT_EQ(scene->getTimeLabels().size(), 3u);
    EXPECT_EQ(label(0), "记忆颜色时间: 0.5 秒/块");
    EXPECT_EQ(label(1), "颜色填充时间: 2.0 秒/块");
    EXPECT_EQ(label(2), "最高纪录：0.0 分");
    EXPECT_EQ(slider(HuemindSettingScene::kTagMemoriseSlider)->getPercent(), 0);
    EXPECT_EQ(slider(HuemindSettingScene::kTagFillSlider)->getPercent(), 0);
}

TEST_F(SettingsSceneTest, RowsAndSlidersSitOnTheirGrid) {
    enter();
    EXPECT_NEAR(scene->getRowGap(), 49.745, 1e-3);
    // Labels stand two row gaps apart: 2 x 49.745 = 99.49, from 535.127 to 435.636. Each slider
    // below lies 0.9 of a gap under its label: 535.127 - 44.771 = 490.356.
    const float labelY[] = {535.127f, 435.636f, 336.145f};
    for (std::size_t i = 0; i < 3; ++i) {
        Label* l = scene->getTimeLabels()[i].get();
        EXPECT_FLOAT_EQ(l->getPosition().x, 80);
        EXPECT_NEAR(l->getPosition().y, labelY[i], 1e-2);
        EXPECT_EQ(l->getAnchorPoint(), Vec2(0, 0.5f));
        EXPECT_EQ(l->getTextColor(), (Color4B{178, 85, 250, 255}));
        EXPECT_EQ(l->getFontSize(), 25);
    }
    const std::pair<int, float> sliders[] = {{140, 490.356f}, {141, 390.865f}};
    for (auto [tag, y] : sliders) {
        Slider* s = slider(tag);
        ASSERT_NE(s, nullptr);
        EXPECT_FLOAT_EQ(s->getContentSize().width, 480);
        EXPECT_FLOAT_EQ(s->getPosition().x, 480);
        EXPECT_NEAR(s->getPosition().y, y, 1e-2);
    }
}

TEST_F(SettingsSceneTest, StoredValuesPlaceTheThumbsAndTheBestScoreIsShown) {
    settings::write(settings::kMemoriseTimeKey, 5.2f);
    settings::write(settings::kFillTimeKey, 6.0f);
    // Shown with one decimal: 123.375 becomes 123.4.
    settings::write(settings::kBestScoreKey, 123.375f);
    enter();
    EXPECT_EQ(slider(140)->getPercent(), 49);
    EXPECT_EQ(slider(141)->getPercent(), 50);
    EXPECT_EQ(label(0), "记忆颜色时间: 5.2 秒/块");
    EXPECT_EQ(label(2), "最高纪录：123.4 分");
    // The thumb at 49% stands for 0.5 + 4.655 = 5.155, cut to 5.1. If placing it counted as a
    // move, merely opening the screen would lower the stored 5.2.
    EXPECT_EQ(settings::read(settings::kMemoriseTimeKey), 5.2f) << "placing a thumb wrote";
}

// A time edited into the store beyond its range counts as never stored: the default is shown and
// seeded in its place.
TEST_F(SettingsSceneTest, AnOutOfRangeTimeFallsBackToItsDefault) {
    settings::write(settings::kFillTimeKey, 25.0f);
    enter();
    EXPECT_EQ(label(1), "颜色填充时间: 2.0 秒/块");
    EXPECT_EQ(slider(141)->getPercent(), 0);
    // Read from the store directly: settings::read filters what is out of range, so this shows
    // that the 25 itself was replaced.
    EXPECT_EQ(KeyValueStore::instance().getFloat(settings::kFillTimeKey), 2.0f);
    // The seeded row still works as usual: halfway between 2 and 10 is 6.
    slideTo(141, 50);
    EXPECT_EQ(settings::read(settings::kFillTimeKey), 6.0f);
}

// No button or leaving of the screen is needed: member, label and store are checked straight after
// each touch.
TEST_F(SettingsSceneTest, MovingASliderWritesAtOnceAndRelabels) {
    enter();
    slideTo(140, 50);
    EXPECT_EQ(scene->getMemoriseTime(), 5.2f);
    EXPECT_EQ(label(0), "记忆颜色时间: 5.2 秒/块");
    EXPECT_EQ(settings::read(settings::kMemoriseTimeKey), 5.2f);
    slideTo(141, 2);
    EXPECT_EQ(label(1), "颜色填充时间: 2.1 秒/块");
    EXPECT_EQ(settings::read(settings::kFillTimeKey), 2.1f);
    nlohmann::json out;
    scene->describe(out);
    EXPECT_EQ(out["memoriseTime"], 5.2f);
    EXPECT_EQ(out["fillTime"], 2.1f);

    // Only the position-change event of the two time sliders counts.
    Slider* other = Slider::create();
    other->setTag(142);
    other->setPercent(100);
    scene->onTimeSliderEvent(other, SliderEvent::PercentChanged);
    // The reverse case, the right slider with the wrong event. Neither setPercent nor SlideBallUp
    // may store the 10.0 that 100% stands for.
    slider(140)->setPercent(100);
    scene->onTimeSliderEvent(slider(140), SliderEvent::SlideBallUp);
    EXPECT_EQ(settings::read(settings::kMemoriseTimeKey), 5.2f);
    EXPECT_EQ(settings::read(settings::kFillTimeKey), 2.1f);
    EXPECT_EQ(label(0), "记忆颜色时间: 5.2 秒/块");
}

TEST_F(SettingsSceneTest, BackLeadsToTheStartMenuAndTheNextChallengeUsesTheNewTime) {
    enter();
    slideTo(140, 50); // 5.2 s
    MenuItem* back = nodes::itemWithTag(scene, -1);
    ASSERT_NE(back, nullptr);
    tap(drive::worldCentre(back));
    // Gives the change of scene time to finish before the running scene is checked.
    frames(20);
    EXPECT_NE(dynamic_cast<StartScene*>(Director::instance().getRunningScene()), nullptr);

    auto* challenge = ChanllegeTypeScene::create();
    Director::instance().replaceScene(challenge);
    // Lets the challenge get under way before its timer bar is looked up; the frame counts below
    // start from here.
    frames(240);
    auto* bar = dynamic_cast<TimerBar*>(challenge->getChildByName("TimerBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getTotalTime(), 7); // 1 x (5.2 + 2.0), truncated
    ShapeContainer* figure = challenge->getFigures()[0].get();
    // 5.2 s at 60 frames a second are 312 frames. The phase must still run after 311 and be over
    // after 313, which leaves one frame of tolerance on each side.
    frames(311);
    EXPECT_FALSE(figure->isFillStarted());
    frames(2);
    EXPECT_TRUE(figure->isFillStarted()); // colours shown for 5.2 s
}

} // namespace
