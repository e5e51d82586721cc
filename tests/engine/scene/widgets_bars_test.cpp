/*
 * Draws progress bars and nine-slice panels into small off-screen targets and judges them by their
 * pixels. Each image is first written into the fixture's asset folder, then a widget is built from
 * it by name, sized or filled, and rendered with drawn(). The counts show how much was drawn, and
 * samples at chosen points show that it landed in the right place. Sample points are in design
 * coordinates with y up, which at() turns into stored rows.
 */
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/ProgressBar.h"
#include "widgets_fixture.h"

#include <cmath>
#include <nlohmann/json.hpp>

using namespace engine;

namespace {

bool opaque(const uint8_t* p) {
    return p[3] == 255;
}
// Green is not looked at, which is enough here because the test images hold only pure red, green
// and blue.
bool red(const uint8_t* p) {
    return p[3] == 255 && p[0] == 255 && p[2] == 0;
}

// The drawn part of a 100 x 20 bar whose box sits at (10, 10) in a 120 x 40 target.
struct BarCase {
    Vec2 midpoint, rate;
    float percent;
    Rect drawn; // in the bar's node space; empty for nothing
};

TEST_F(WidgetTest, ProgressBarDrawsTheVisiblePartOfItsSprite) {
    solidImage("energy_front.png", 100, 20, {255, 0, 0, 255});
    // The midpoint is the point the bar grows from, and a rate of 0 keeps that axis at full size.
    // With midpoint x 1, 30% keeps the right 30 columns, 70 to 99. With 0.5, 50% leaves out 25
    // columns on either side. 25.4% must come out as 25 whole columns.
    const BarCase cases[] = {
        {{0, 0}, {1, 0}, 0, {}},
        {{0, 0}, {1, 0}, 50, {0, 0, 50, 20}},
        {{0, 0}, {1, 0}, 100, {0, 0, 100, 20}},
        {{0, 0}, {1, 0}, 25.4f, {0, 0, 25, 20}},
        {{1, 0}, {1, 0}, 30, {70, 0, 30, 20}},
        {{0.5f, 0.5f}, {1, 0}, 50, {25, 0, 50, 20}},
        {{0, 0}, {0, 1}, 50, {0, 0, 100, 10}},  // grows up from the bottom
        {{0, 1}, {0, 1}, 50, {0, 10, 100, 10}}, // grows down from the top
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.midpoint.x << "," << c.midpoint.y << " rate "
                                        << c.rate.x << "," << c.rate.y << " at " << c.percent);
        ProgressBar* bar = ProgressBar::create(Sprite::create("energy_front.png"));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getContentSize(), Size(100, 20));
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percent);
        // The anchor at the corner makes the position the box's lower left, so node point (0, 0)
        // lands on target point (10, 10).
        bar->setAnchorPoint({0, 0});
        bar->setPosition({10, 10});
        Image image = drawn(bar, 120, 40);
        int area = static_cast<int>(c.drawn.size.width * c.drawn.size.height);
        EXPECT_EQ(countPixels(image, opaque), area);
        if (area > 0) {
            // Two opposite corners catch a part of the right area in the wrong place. For the 30%
            // case they are (80, 10) and (109, 29). An empty part has no corner to sample, so the
            // zero count alone covers it.
            int x = static_cast<int>(10 + c.drawn.minX()),
                y = static_cast<int>(10 + c.drawn.minY());
            EXPECT_TRUE(red(at(image, x, y)));
            EXPECT_TRUE(
                red(at(image, x + int(c.drawn.size.width) - 1, y + int(c.drawn.size.height) - 1)));
        }
    }
}

TEST_F(WidgetTest, ProgressBarClampsItsPercentage) {
    ProgressBar* bar = ProgressBar::create(nullptr); // a missing image still gives a working bar
    ASSERT_NE(bar, nullptr);
    // NaN needs its own case because every ordered comparison with it is false, so a plain min and
    // max clamp can let it through.
    const std::pair<float, float> cases[] = {{-5, 0},    {150, 100}, {42.5f, 42.5f},
                                             {100, 100}, {NAN, 0},   {INFINITY, 100}};
    for (auto [in, out] : cases) {
        bar->setPercentage(in);
        EXPECT_FLOAT_EQ(bar->getPercentage(), out) << in;
    }
    nlohmann::json json;
    bar->describe(json);
    // Relies on the infinite case being last in the list, which leaves the bar at 100.
    EXPECT_EQ(json["percent"], 100);
    EXPECT_EQ(drawn(bar, 10, 10).pixels, Image(10, 10).pixels);
}

// A 30 x 30 panel: red 10 x 10 corners, green edges, blue centre.
class NineSliceTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        Image image(30, 30);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x) {
                // Counts the outer bands a pixel lies in: (5, 5) is in two and becomes red, (15,
                // 5) in one and becomes green, (15, 15) in none and becomes blue.
                int edges = (x < 10 || x >= 20) + (y < 10 || y >= 20);
                setPixel(image, x, y,
                         edges == 2   ? Color4B{255, 0, 0, 255}
                         : edges == 1 ? Color4B{0, 255, 0, 255}
                                      : Color4B{0, 0, 255, 255});
            }
        saveImage("panel.png", image);
    }

    Image stretched(Rect insets, Size size) {
        NineSliceSprite* panel = NineSliceSprite::create("panel.png", insets);
        EXPECT_NE(panel, nullptr);
        EXPECT_EQ(panel->getContentSize(), Size(30, 30));
        panel->setContentSize(size);
        panel->setAnchorPoint({0, 0});
        return drawn(panel, 200, 100);
    }
};

TEST_F(NineSliceTest, CornersKeepTheirSizeWhenStretched) {
    // An empty rectangle must act like the explicit one, which splits this 30 x 30 image into
    // thirds.
    for (Rect insets : {Rect{}, Rect{10, 10, 10, 10}}) {
        Image image = stretched(insets, {160, 90});
        EXPECT_EQ(countPixels(image, red), 4 * 100);
        EXPECT_EQ(countPixels(image, opaque), 160 * 90);
        // The right corners start at x 150 (160 - 10) and the top ones at y 80 (90 - 10).
        for (auto [x, y] : {std::pair{0, 0}, {9, 9}, {150, 0}, {159, 89}, {0, 80}})
            EXPECT_TRUE(red(at(image, x, y))) << x << "," << y;
        const uint8_t* edge = at(image, 80, 5);
        EXPECT_EQ(edge[1], 255);
        const uint8_t* centre = at(image, 80, 45);
        EXPECT_EQ(centre[2], 255);
    }
}

TEST_F(NineSliceTest, CornersShrinkWhenTheSizeIsSmallerThanThey) {
    Image image = stretched({}, {10, 16}); // corners 5 wide and 8 high, no edges or centre
    EXPECT_EQ(countPixels(image, opaque), 10 * 16);
    // Two corners share each side, so four of 5 x 8 pixels fill all 160 and everything is red.
    EXPECT_EQ(countPixels(image, red), 10 * 16);
}

TEST_F(NineSliceTest, InsetsOutsideTheImageAreClamped) {
    // Starting at 20 with size 50 runs far past the 30-pixel image. The panel must log this and
    // still fill its whole 60 x 60 box.
    Image image = stretched({20, 20, 50, 50}, {60, 60});
    EXPECT_TRUE(logged("cap insets"));
    EXPECT_EQ(countPixels(image, opaque), 60 * 60);
}

} // namespace
