// Touch areas on a touch screen: grown to the minimum into free space, halfway to a neighbour at
// most, never over a piece of the scene that keeps its own rule, and used by the menu's hit test.

#include "engine/scene/TouchAreas.h"
#include "engine/ui/Menu.h"
#include "widgets_fixture.h"

#include <nlohmann/json.hpp>

using namespace engine;

namespace {

bool overlap(const Rect& a, const Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

bool holds(const Rect& outer, const Rect& inner) {
    return outer.minX() <= inner.minX() && outer.minY() <= inner.minY() &&
           outer.maxX() >= inner.maxX() && outer.maxY() >= inner.maxY();
}

} // namespace

TEST(TouchAreaLayout, GrowsIntoFreeSpaceAndStopsHalfwayToANeighbour) {
    struct Case {
        const char* what;
        std::vector<Rect> boxes;
        std::vector<bool> grows;
        std::vector<Rect> expected;
    } cases[] = {
        {"alone: centred on its box", {{{100, 100}, {20, 10}}}, {true}, {{{90, 85}, {40, 40}}}},
        {"large enough already", {{{100, 100}, {50, 60}}}, {true}, {{{100, 100}, {50, 60}}}},
        {"two side by side 10 apart: each to the middle",
         {{{100, 100}, {20, 40}}, {{130, 100}, {20, 40}}},
         {true, true},
         {{{90, 100}, {35, 40}}, {{125, 100}, {35, 40}}}},
        {"below an obstacle: halfway to it, the obstacle as it is",
         {{{100, 100}, {40, 20}}, {{90, 124}, {60, 60}}},
         {true, false},
         {{{100, 90}, {40, 32}}, {{90, 124}, {60, 60}}}},
        {"overlapping boxes: no growth toward each other",
         {{{100, 100}, {20, 20}}, {{110, 110}, {20, 20}}},
         {true, true},
         {{{100, 100}, {20, 20}}, {{110, 110}, {20, 20}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Rect> areas = touch_areas::layout(c.boxes, c.grows, 40);
        ASSERT_EQ(areas.size(), c.expected.size());
        for (std::size_t i = 0; i < areas.size(); ++i) {
            EXPECT_EQ(areas[i], c.expected[i]) << i;
            EXPECT_TRUE(holds(areas[i], c.boxes[i])) << i;
            for (std::size_t j = 0; j < areas.size(); ++j) {
                if (j != i && c.grows[i] && !overlap(c.boxes[i], c.boxes[j])) {
                    EXPECT_FALSE(overlap(areas[i], areas[j])) << i << " and " << j;
                }
            }
        }
    }
}

class TouchAreaTest : public WidgetTest {};

TEST_F(TouchAreaTest, OnATouchScreenAButtonTakesTouchesInItsAreaAndDumpsIt) {
    solidImage("small.png", 20, 20, {200, 0, 0, 255});
    Menu* menu = Menu::create();
    menu->setPosition({0, 0});
    int pressed = 0;
    auto* item = MenuItemImage::create("small.png", "small.png", "", [&](Ref*) { ++pressed; });
    item->setPosition({300, 300}); // the box 290..310
    menu->addChild(item);
    scene->addChild(menu);
    auto& director = Director::instance();
    Image frame;
    director.render(frame);
    sendTouchDownUp({318, 300}); // off the box: a mouse misses
    EXPECT_EQ(pressed, 0);
    EXPECT_FALSE(item->getTouchArea());

    director.setTouchTargetPixels(44); // the test's frame: one pixel a design unit
    director.render(frame);
    ASSERT_TRUE(item->getTouchArea());
    EXPECT_EQ(*item->getTouchArea(), Rect({278, 278}, {44, 44}));
    sendTouchDownUp({318, 300});
    EXPECT_EQ(pressed, 1);
    sendTouchDownUp({323, 300}); // past the area
    EXPECT_EQ(pressed, 1);
    nlohmann::json described;
    item->describe(described);
    EXPECT_EQ(described["touchArea"], nlohmann::json({278.0, 278.0, 44.0, 44.0}));

    director.setTouchTargetPixels(0); // back to a mouse: the area and its dump field go
    director.render(frame);
    EXPECT_FALSE(item->getTouchArea());
}
