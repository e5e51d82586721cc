/*
 * Drives buttons in a menu with synthetic touches, then checks what lights up, what activates,
 * what gets drawn and where items are placed. The interaction tests share a fixture whose menu
 * sits at the origin, so an item's position is also the point to touch. Activations go into a
 * journal of tags that keeps growing until a test clears it. The remaining tests start from the
 * plain widget fixture and build their own menus, for missing images and for alignment arithmetic.
 * A touch sequence is closed with an end or a cancel before the next one begins.
 */
#include "engine/input/Touch.h"
#include "engine/ui/Menu.h"
#include "widgets_fixture.h"

#include <nlohmann/json.hpp>

using namespace engine;

namespace {

// Two 100 x 40 buttons side by side in a menu at the origin: A spans x 100..200, B 300..400,
// both y 280..320; each press that activates is journalled by tag.
class MenuTest : public WidgetTest {
protected:
    // A is added before B, so B lies on top wherever the two overlap at equal z-order. The three
    // images differ in red (200, 100, 90), which lets a single pixel tell the looks apart.
    void SetUp() override {
        WidgetTest::SetUp();
        solidImage("a.png", 100, 40, {200, 0, 0, 255});
        solidImage("a_down.png", 100, 40, {100, 0, 0, 255});
        solidImage("off.png", 100, 40, {90, 90, 90, 255});
        menu = Menu::create();
        menu->setPosition({0, 0});
        a = button(1, {150, 300});
        b = button(2, {350, 300});
        scene->addChild(menu);
        frames(1);
    }

    MenuItemImage* button(int tag, Vec2 position) {
        auto* item = MenuItemImage::create("a.png", "a_down.png", "off.png", [this](Ref* sender) {
            activated.push_back(static_cast<Node*>(sender)->getTag());
        });
        // ASSERT_NE would not compile here, because it returns without a value from a function
        // that must return one.
        EXPECT_NE(item, nullptr);
        item->setTag(tag);
        item->setPosition(position);
        menu->addChild(item);
        return item;
    }

    // A listener under the menu that journals the touches reaching it.
    void listenBelow() {
        auto* listener = TouchListener::create();
        // Returning true claims the touch. The flag stays set until a test resets it, so it must
        // be cleared before each new check.
        listener->onTouchBegan = [this](Touch&, Event&) {
            reachedBelow = true;
            return true;
        };
        scene->addTouchListener(listener);
    }

    Menu* menu = nullptr;
    MenuItemImage* a = nullptr;
    MenuItemImage* b = nullptr;
    std::vector<int> activated;
    bool reachedBelow = false;
};

// The outside point lies in the gap between A, which ends at x 200, and B, which starts at x 300.
constexpr Vec2 kOnA{150, 300}, kOnB{350, 300}, kOutside{250, 300};

TEST_F(MenuTest, ShowsThePressedLookWhileHeldAndActsOnRelease) {
    sendTouch(TouchPhase::Began, kOnA);
    EXPECT_TRUE(a->isSelected());
    EXPECT_EQ(a->currentImage()->getImageName(), "a_down.png");
    EXPECT_TRUE(activated.empty());

    sendTouch(TouchPhase::Ended, kOnA);
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(a->currentImage()->getImageName(), "a.png");
    EXPECT_EQ(activated, std::vector<int>{1});
}

// A named touch sequence and the tags it should journal, in order; an empty list means that
// nothing may activate.
struct Path {
    const char* name;
    std::vector<std::pair<TouchPhase, Vec2>> steps;
    std::vector<int> activated;
};

TEST_F(MenuTest, ActivatesOnlyWhenReleasedOverTheButtonItBeganOn) {
    // The edge case begins on A's lower left corner and ends on its upper right one, so the
    // borders count as inside. Sliding off and back still activates, while sliding on to B
    // activates neither button.
    const Path paths[] = {
        {"tap", {{TouchPhase::Began, kOnA}, {TouchPhase::Ended, kOnA}}, {1}},
        {"edge of the box",
         {{TouchPhase::Began, {100, 280}}, {TouchPhase::Ended, {200, 320}}},
         {1}},
        {"released outside", {{TouchPhase::Began, kOnA}, {TouchPhase::Ended, kOutside}}, {}},
        {"off and back",
         {{TouchPhase::Began, kOnA},
          {TouchPhase::Moved, kOutside},
          {TouchPhase::Moved, kOnA},
          {TouchPhase::Ended, kOnA}},
         {1}},
        {"released on another button",
         {{TouchPhase::Began, kOnA}, {TouchPhase::Moved, kOnB}, {TouchPhase::Ended, kOnB}},
         {}},
        {"cancelled", {{TouchPhase::Began, kOnA}, {TouchPhase::Cancelled, kOnA}}, {}},
        {"began outside", {{TouchPhase::Began, kOutside}, {TouchPhase::Ended, kOnA}}, {}},
    };
    // The paths share one menu, so each must finish with Ended or Cancelled, and neither button
    // may stay selected for the next one.
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        activated.clear();
        for (auto& [phase, p] : path.steps)
            sendTouch(phase, p);
        EXPECT_EQ(activated, path.activated);
        EXPECT_FALSE(a->isSelected());
        EXPECT_FALSE(b->isSelected());
    }
}

// Looks and activation follow different rules: B lights up while the finger is over it, although a
// release there would not activate it when the touch began on A.
TEST_F(MenuTest, TheLookFollowsTheFinger) {
    sendTouch(TouchPhase::Began, kOnA);
    sendTouch(TouchPhase::Moved, kOnB);
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    sendTouch(TouchPhase::Moved, kOutside);
    EXPECT_FALSE(b->isSelected());
    sendTouch(TouchPhase::Moved, kOnA);
    EXPECT_TRUE(a->isSelected());
    sendTouch(TouchPhase::Ended, kOnA);
}

TEST_F(MenuTest, DisabledButtonOrMenuLetsTheTouchThrough) {
    listenBelow();
    // Disabling the button swaps its look at once, before any touch arrives.
    b->setEnabled(false);
    EXPECT_EQ(b->currentImage()->getImageName(), "off.png");
    sendTouch(TouchPhase::Began, kOnB);
    sendTouch(TouchPhase::Ended, kOnB);
    EXPECT_TRUE(reachedBelow);
    EXPECT_FALSE(b->isSelected());

    reachedBelow = false;
    // A is itself still enabled here, so this shows that the menu's own switch is enough to let
    // touches pass.
    menu->setEnabled(false);
    sendTouch(TouchPhase::Began, kOnA);
    sendTouch(TouchPhase::Ended, kOnA);
    EXPECT_TRUE(reachedBelow);
    EXPECT_TRUE(activated.empty());

    reachedBelow = false;
    menu->setEnabled(true);
    sendTouch(TouchPhase::Began, kOnA);
    sendTouch(TouchPhase::Ended, kOnA);
    EXPECT_FALSE(reachedBelow); // the menu swallows what it claims
    EXPECT_EQ(activated, std::vector<int>{1});
}

TEST_F(MenuTest, TopmostButtonWins) {
    // B now spans x 120..220 and A still 100..200, so x 190 lies in both.
    b->setPosition({170, 300}); // overlaps A's right part, added after A: drawn above it
    sendTouchDownUp({190, 300});
    EXPECT_EQ(activated, std::vector<int>{2});

    // A higher z-order outranks the order of adding. The journal was not cleared, so the earlier
    // press of B stays in front of A's.
    a->setLocalZOrder(1);
    sendTouchDownUp({190, 300});
    EXPECT_EQ(activated, (std::vector<int>{2, 1}));
}

TEST_F(MenuTest, HitTestUsesTheScaledBox) {
    a->setScale(0.5f); // 50 x 20 around (150, 300)
    // x 190 is inside the unscaled box (100..200) but outside the scaled one (125..175); the next
    // point, (174, 309), is just inside the scaled corner at (175, 310).
    sendTouchDownUp({190, 300});
    EXPECT_TRUE(activated.empty());
    sendTouchDownUp({174, 309});
    EXPECT_EQ(activated, std::vector<int>{1});
}

TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
    // The scene lets go of the menu during the callback. This reference keeps the menu, and A as
    // its child, alive for the checks after it.
    Ptr<Menu> watch = menu;
    a->setCallback([this](Ref*) { menu->removeFromParent(); });
    sendTouchDownUp(kOnA);
    EXPECT_EQ(watch->getParent(), nullptr);
    EXPECT_FALSE(a->isSelected());
}

TEST_F(MenuTest, DescribesLookAndState) {
    sendTouch(TouchPhase::Began, kOnA);
    nlohmann::json out;
    a->describe(out);
    EXPECT_EQ(out["type"], "MenuItemImage");
    EXPECT_EQ(out["image"], "a_down.png");
    EXPECT_EQ(out["selected"], true);
    EXPECT_EQ(out["enabled"], true);
    // Cancelling ends the press without activating the button.
    sendTouch(TouchPhase::Cancelled, kOnA);
}

TEST_F(WidgetTest, MissingImagesOfAButton) {
    solidImage("n.png", 30, 20, {0, 0, 255, 255});
    MenuItemImage* item = MenuItemImage::create("n.png", "doen_selected.png", "gone.png");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(logged("doen_selected.png"));
    EXPECT_TRUE(logged("gone.png"));
    EXPECT_EQ(item->getContentSize(), Size(30, 20));
    // Called directly, without a touch: with no pressed image the normal one stays, and the same
    // holds for the disabled look below.
    item->selected();
    EXPECT_EQ(item->currentImage()->getImageName(), "n.png");
    item->unselected();
    item->setEnabled(false);
    EXPECT_EQ(item->currentImage()->getImageName(), "n.png");

    // Without its normal image a button still shows and presses: another look of its own
    // stands in, else a plain placeholder.
    struct Case {
        // The first two are the images asked for; the third is the name the button then reports,
        // and the size is that of the image standing in.
        const char *normal, *selected, *shown;
        Size size;
    } cases[] = {{"nope.png", "n.png", "n.png", {30, 20}},
                 {"nope.png", "", "(missing image)", {120, 60}},
                 {"nope.png", "also-nope.png", "(missing image)", {120, 60}}};
    for (const Case& c : cases) {
        int pressed = 0;
        MenuItemImage* button =
            MenuItemImage::create(c.normal, c.selected, "", [&](Ref*) { ++pressed; });
        ASSERT_NE(button, nullptr) << c.selected;
        EXPECT_TRUE(logged("nope.png"));
        EXPECT_EQ(button->currentImage()->getImageName(), c.shown);
        EXPECT_EQ(button->getContentSize(), c.size);
        Menu* menu = Menu::createWithItems({button});
        menu->setPosition({0, 0});
        button->setPosition({100, 100});
        scene->addChild(menu);
        sendTouch(TouchPhase::Began, {100, 100});
        sendTouch(TouchPhase::Ended, {100, 100});
        EXPECT_EQ(pressed, 1) << c.selected;
        // The next case touches the same point, and this button's callback refers to a counter
        // that ends with this iteration.
        menu->removeFromParent();
    }

    // A menu built from a list keeps the buttons that exist.
    Menu* menu = Menu::createWithItems({nullptr, item});
    // The null entry is skipped, which leaves one child.
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getChildrenCount(), 1u);
}

// Local (0, 0) maps to the window's centre, so items laid out around zero appear centred. Tests
// that want item positions to equal window points move the menu to (0, 0) first.
TEST_F(WidgetTest, MenuCoversTheWindowWithItsOriginAtTheCentre) {
    Menu* menu = Menu::create();
    EXPECT_EQ(menu->getContentSize(), Size(960, 640));
    EXPECT_EQ(menu->getPosition(), Vec2(480, 320));
    EXPECT_EQ(menu->convertToWorldSpace({0, 0}), Vec2(480, 320));
}

struct AlignmentCase {
    const char* name;
    // The height also selects the image file, so it must be one of the heights the test creates.
    std::vector<std::pair<float, float>> items; // height, scale
    float padding;                              // < 0: the default padding
    // Expected centres relative to the menu's origin, one per item, from the top down.
    std::vector<float> y;
};

// The stack is centred on zero and scaled heights count. For "scaled", 50 + 40 + 60 = 150 puts the
// top at 75: the first centre is 75 - 25 = 50, the second 75 - 50 - 40 - 30 = -45. The default
// case implies a padding of 5, since 40 + 5 + 60 = 105 puts the top at 52.5 and the first centre
// at 32.5.
TEST_F(WidgetTest, VerticalAlignmentStacksScaledItemsWithPadding) {
    solidImage("h40.png", 80, 40, {0, 0, 0, 255});
    solidImage("h100.png", 80, 100, {0, 0, 0, 255});
    solidImage("h60.png", 80, 60, {0, 0, 0, 255});
    const AlignmentCase cases[] = {
        {"equal", {{40, 1}, {40, 1}, {40, 1}}, 10, {50, 0, -50}},
        {"scaled", {{100, 0.5f}, {60, 1}}, 40, {50, -45}},
        {"start menu", {{100, 0.5f}, {100, 0.5f}, {100, 0.5f}}, 40, {90, 0, -90}},
        {"default padding", {{40, 1}, {60, 1}}, -1, {32.5f, -22.5f}},
        {"one", {{60, 2}}, 15, {0}},
    };
    for (const AlignmentCase& c : cases) {
        SCOPED_TRACE(c.name);
        Menu* menu = Menu::create();
        for (auto [height, scale] : c.items) {
            auto* item = MenuItemImage::create("h" + std::to_string(int(height)) + ".png", "");
            ASSERT_NE(item, nullptr);
            item->setScale(scale);
            menu->addChild(item);
        }
        if (c.padding < 0)
            menu->alignItemsVertically();
        else
            menu->alignItemsVerticallyWithPadding(c.padding);
        // Stops here on a mismatch, because the loop below indexes the children by the expected
        // count.
        ASSERT_EQ(menu->getChildrenCount(), c.y.size());
        for (std::size_t i = 0; i < c.y.size(); ++i) {
            EXPECT_FLOAT_EQ(menu->getChildren()[i]->getPosition().x, 0);
            EXPECT_FLOAT_EQ(menu->getChildren()[i]->getPosition().y, c.y[i]) << i;
        }
    }
}

TEST_F(WidgetTest, HorizontalAlignmentRowsItemsLeftToRight) {
    solidImage("w.png", 100, 20, {0, 0, 0, 255});
    Menu* menu = Menu::createWithItems(
        {MenuItemImage::create("w.png", ""), MenuItemImage::create("w.png", "")});
    menu->getChildren()[1]->setScale(0.5f);
    // The row is 100 + 10 + 50 = 160 wide and starts at -80, so the centres fall at -80 + 50 = -30
    // and 30 + 25 = 55.
    menu->alignItemsHorizontallyWithPadding(10);
    EXPECT_FLOAT_EQ(menu->getChildren()[0]->getPosition().x, -30);
    EXPECT_FLOAT_EQ(menu->getChildren()[1]->getPosition().x, 55);
    EXPECT_FLOAT_EQ(menu->getChildren()[1]->getPosition().y, 0);
}

TEST_F(MenuTest, DrawsTheCurrentLook) {
    sendTouch(TouchPhase::Began, kOnA);
    // The target has the size of the window, so design points can be read back directly; index 0
    // is the red channel.
    Image image = drawn(scene);
    EXPECT_EQ(at(image, 150, 300)[0], 100); // pressed
    EXPECT_EQ(at(image, 350, 300)[0], 200); // normal
    sendTouch(TouchPhase::Ended, kOnA);
}

} // namespace
