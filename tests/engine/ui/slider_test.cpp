/*
 * Drags a slider with synthetic touches and checks the percent, the events sent and the pixels
 * drawn. The fixture's listener stores each event with the percent read at that moment, so the
 * journal also shows that the value is already updated when the listener runs. The track is 400
 * wide from x 280, which makes one percent 4 units of x.
 */
#include "engine/input/Touch.h"
#include "engine/ui/Slider.h"
#include "widgets_fixture.h"

#include <nlohmann/json.hpp>

using namespace engine;

namespace {

// A nine-slice slider stretched to 400 x 20 and centred at (480, 320): x 280..680, y 310..330.
class SliderTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        solidImage("widgetart/track.png", 60, 20, {90, 90, 90, 255});
        solidImage("widgetart/progress.png", 60, 20, {255, 0, 0, 255});
        solidImage("widgetart/thumb.png", 24, 40, {0, 0, 255, 255});
        solidImage("widgetart/thumb_down.png", 24, 40, {0, 255, 0, 255});
        slider = Slider::create();
        slider->loadBarTexture("widgetart/track.png");
        slider->loadSlidBallTextures("widgetart/thumb.png", "widgetart/thumb_down.png");
        slider->loadProgressBarTexture("widgetart/progress.png");
        slider->setScale9Enabled(true);
        slider->setCapInsets({0, 0, 0, 0});
        // The height is read back from the slider, so the track image must be loaded before this
        // line.
        slider->setContentSize({400, slider->getContentSize().height});
        slider->setPosition({480, 320});
        slider->addEventListener([this](Ref* sender, SliderEvent event) {
            EXPECT_EQ(sender, slider);
            events.push_back({event, slider->getPercent()});
        });
        scene->addChild(slider);
        frames(1);
    }

    using Events = std::vector<std::pair<SliderEvent, int>>;
    Slider* slider = nullptr;
    // Grows across touches; tests clear it between the phases they compare.
    Events events;
};

TEST_F(SliderTest, TakesTheTracksHeightAndTheGivenWidth) {
    EXPECT_EQ(slider->getContentSize(), Size(400, 20));
    EXPECT_EQ(slider->getBoundingBox(), Rect(280, 310, 400, 20));
}

TEST_F(SliderTest, DraggingSendsTheWholePercentUnderTheFinger) {
    // (380 - 280) / 400 = 25 %. The press alone moves the thumb there, and SlideBallDown already
    // carries the new value.
    sendTouch(TouchPhase::Began, {380, 320});
    EXPECT_EQ(events,
              (Events{{SliderEvent::SlideBallDown, 25}, {SliderEvent::PercentChanged, 25}}));
    EXPECT_TRUE(slider->isThumbPressed());
    EXPECT_EQ(slider->currentThumb()->getImageName(), "widgetart/thumb_down.png");

    events.clear();
    // 49.8 % rounds to 50; below the track: only x counts
    sendTouch(TouchPhase::Moved, {479.2f, 300});
    // 201.9 / 400 is about 50.5 % but still below the half, so it rounds down to 50.
    sendTouch(TouchPhase::Moved, {481.9f, 300}); // still 50 %: no event
    sendTouch(TouchPhase::Moved, {900, 320});    // past the right end
    sendTouch(TouchPhase::Moved, {100, 320});    // past the left end
    EXPECT_EQ(events, (Events{{SliderEvent::PercentChanged, 50},
                              {SliderEvent::PercentChanged, 100},
                              {SliderEvent::PercentChanged, 0}}));

    events.clear();
    // The value was already 0, so the release adds no PercentChanged.
    sendTouch(TouchPhase::Ended, {100, 320});
    EXPECT_EQ(events, (Events{{SliderEvent::SlideBallUp, 0}}));
    EXPECT_FALSE(slider->isThumbPressed());
    EXPECT_EQ(slider->currentThumb()->getImageName(), "widgetart/thumb.png");
}

TEST_F(SliderTest, SettingThePercentFromCodeSendsNothing) {
    // Values outside 0..100 are clamped. The last case leaves 100, which the description below
    // must report.
    const std::pair<int, int> cases[] = {{49, 49}, {150, 100}, {-3, 0}, {100, 100}};
    for (auto [in, out] : cases) {
        slider->setPercent(in);
        EXPECT_EQ(slider->getPercent(), out);
    }
    EXPECT_TRUE(events.empty());
    nlohmann::json json;
    slider->describe(json);
    EXPECT_EQ(json["percent"], 100);
}

TEST_F(SliderTest, TouchesOffTheSliderOrOnADisabledSliderAreNotClaimed) {
    // y 400 is far above both the track and the thumb; the second touch is on the track, but the
    // slider is disabled.
    sendTouch(TouchPhase::Began, {480, 400});
    sendTouch(TouchPhase::Ended, {480, 400});
    slider->setEnabled(false);
    sendTouch(TouchPhase::Began, {480, 320});
    sendTouch(TouchPhase::Ended, {480, 320});
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(slider->getPercent(), 0);

    // The thumb reaches above the track and can be taken there.
    slider->setEnabled(true);
    // At 0 % the thumb is centred on x 280 and covers x 268..292, y 300..340, so this point is on
    // it though the track ends at y 330. The press still sets the value from x: 5 / 400 = 1.25 %,
    // rounded to 1. Cancelling keeps that value.
    sendTouch(TouchPhase::Began, {285, 338});
    sendTouch(TouchPhase::Cancelled, {285, 338});
    EXPECT_EQ(events, (Events{{SliderEvent::SlideBallDown, 1},
                              {SliderEvent::PercentChanged, 1},
                              {SliderEvent::SlideBallCancel, 1}}));
}

TEST_F(SliderTest, ProgressAndThumbFollowThePercentStretchedOrScaled) {
    slider->setPercent(50);
    // Both modes must keep the size and give the same pixels, so the expectations are shared.
    for (bool nineSlice : {true, false}) {
        SCOPED_TRACE(nineSlice ? "nine-slice" : "scaled");
        slider->setScale9Enabled(nineSlice);
        EXPECT_EQ(slider->getContentSize(), Size(400, 20));
        Image image = drawn(scene);
        // Counts pure red along y 312, near the track's bottom edge; the grey track and the blue
        // thumb both fail the test.
        int redRun = 0;
        for (int x = 0; x < image.width; ++x)
            redRun += at(image, x, 312)[0] == 255 && at(image, x, 312)[1] == 0 ? 1 : 0;
        // The progress covers x 280..480; the thumb, 24 wide around x 480, hides its last 12.
        EXPECT_EQ(redRun, 200 - 12);
        EXPECT_EQ(at(image, 280, 315)[0], 255);
        // x 679 is the track's last column, beyond the progress, so it shows the track's grey.
        EXPECT_EQ(at(image, 679, 315)[0], 90);
        // y 335 is above the track's top at 330, where the thumb alone is drawn.
        EXPECT_EQ(at(image, 480, 335)[2], 255);
    }
}

} // namespace
