// Keyboard focus over a scene's controls: reading order, arrows by position, scopes and their
// defaults, access keys, and a ring that changes no pixel until a key is pressed.

#include "engine/scene/KeyFocus.h"
#include "engine/ui/Menu.h"
#include "engine/ui/Slider.h"
#include "widgets_fixture.h"

#include <nlohmann/json.hpp>

using namespace engine;

namespace {

// A full-screen veil that takes every touch: a scope for the keyboard.
class Veil : public Layer {
public:
    static Veil* create() {
        return createAutoreleased(new Veil, [](Veil& veil) { return veil.init(); });
    }
    bool isFocusScope() const override { return true; }
    Node* focusDefault() const override { return preferred; }
    Node* preferred = nullptr;
};

class KeyFocusTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        solidImage("b.png", 80, 40, {200, 0, 0, 255});
        scene->addChild(ColorLayer::create({255, 255, 255, 255}));
        menu = Menu::create();
        menu->setPosition({0, 0});
        scene->addChild(menu);
        frames(1);
    }

    MenuItem* button(Node* parentMenu, int tag, Vec2 at) {
        auto* item = MenuItemImage::create("b.png", "b.png", "", [this](Ref* sender) {
            pressed.push_back(static_cast<Node*>(sender)->getTag());
        });
        item->setTag(tag);
        item->setPosition(at);
        parentMenu->addChild(item);
        return item;
    }

    void key(KeyCode code) {
        Director::instance().handleKey(code, true);
        Director::instance().handleKey(code, false);
    }

    int focusedTag() {
        Node* node = Director::instance().keyFocus().focused();
        return node ? node->getTag() : -1;
    }

    Menu* menu = nullptr;
    std::vector<int> pressed;
};

} // namespace

TEST_F(KeyFocusTest, TabReadsRowsFromTheTopAndArrowsGoToTheNearestThatWay) {
    // Two rows of two, a disabled button and a hidden one the keyboard must skip.
    button(menu, 3, {200, 300});
    button(menu, 1, {200, 500});
    button(menu, 4, {600, 310}); // a little higher, still the second row
    button(menu, 2, {600, 490});
    button(menu, 5, {400, 100})->setEnabled(false);
    button(menu, 6, {400, 150})->setVisible(false);

    std::vector<int> order;
    key(KeyCode::Tab); // the first key shows the ring on the first control
    order.push_back(focusedTag());
    for (int i = 0; i < 4; ++i) {
        key(KeyCode::Tab);
        order.push_back(focusedTag());
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 1}));
    key(KeyCode::BackTab);
    EXPECT_EQ(focusedTag(), 4);

    struct Move {
        KeyCode key;
        int to;
    };
    const Move moves[] = {{KeyCode::Up, 2},   {KeyCode::Left, 1},  {KeyCode::Down, 3},
                          {KeyCode::Down, 3}, {KeyCode::Right, 4}, {KeyCode::Right, 4},
                          {KeyCode::Left, 3}};
    for (const Move& move : moves) {
        key(move.key);
        EXPECT_EQ(focusedTag(), move.to);
    }
    key(KeyCode::Enter);
    key(KeyCode::Space);
    EXPECT_EQ(pressed, (std::vector<int>{3, 3}));
    // The dump marks the focused control and nothing else; the ring itself is not described.
    nlohmann::json tree = describeTree(scene);
    std::string text = tree.dump();
    EXPECT_EQ(text.find("\"focus\":true"), text.rfind("\"focus\":true"));
    EXPECT_EQ(text.find("FocusRing"), std::string::npos);
}

TEST_F(KeyFocusTest, AScopeHoldsTheKeysFromItsDefaultAndAccessKeysReachOnlyWhatIsReachable) {
    button(menu, 1, {200, 500})->setAccessKey(KeyCode::D);
    key(KeyCode::D);
    EXPECT_EQ(pressed, (std::vector<int>{1}));

    Veil* veil = Veil::create();
    Menu* inner = Menu::create();
    inner->setPosition({0, 0});
    veil->addChild(inner);
    button(inner, 7, {300, 300});
    veil->preferred = button(inner, 8, {500, 300});
    scene->addChild(veil, 10);
    Director::instance().advance(kFrame);
    Image frame;
    Director::instance().render(frame); // the focus moves into the scope as it opens
    EXPECT_EQ(focusedTag(), 8);
    std::vector<int> visited;
    for (int i = 0; i < 3; ++i) {
        key(KeyCode::Tab);
        visited.push_back(focusedTag());
    }
    EXPECT_EQ(visited, (std::vector<int>{7, 8, 7}));
    key(KeyCode::D); // the button under the veil is out of reach
    EXPECT_EQ(pressed, (std::vector<int>{1}));
}

TEST_F(KeyFocusTest, TheRingDrawsOnlyAfterAKeyAndATouchTakesItAway) {
    button(menu, 1, {200, 500});
    button(menu, 2, {600, 500});
    auto& director = Director::instance();
    Image frame;
    director.render(frame);
    Image before = frame;
    director.handleKey(KeyCode::Unknown, true); // an unknown key is no keyboard player
    EXPECT_FALSE(director.render(frame));

    key(KeyCode::Tab);
    ASSERT_TRUE(director.render(frame));
    EXPECT_NE(frame.pixels, before.pixels);
    key(KeyCode::Tab); // the ring moves: what is redrawn is what a full redraw gives
    director.render(frame);
    Image full;
    director.renderAll(full);
    EXPECT_EQ(frame.pixels, full.pixels);

    sendTouchDownUp({5, 5});
    director.render(frame);
    EXPECT_EQ(frame.pixels, before.pixels);
    EXPECT_FALSE(director.keyFocus().isShown());
    for (auto& child : scene->getChildren())
        EXPECT_FALSE(child->hasFocusMark());
}

TEST_F(KeyFocusTest, ASliderStepsByItsKeyStepAndSendsWhatDraggingSends) {
    solidImage("track.png", 200, 12, {90, 90, 90, 255});
    solidImage("thumb.png", 20, 20, {0, 0, 200, 255});
    Slider* slider = Slider::create();
    slider->loadBarTexture("track.png");
    slider->loadSlidBallTextures("thumb.png");
    slider->setPosition({480, 320});
    slider->setPercent(50);
    std::vector<int> sent;
    slider->addEventListener([&](Ref*, SliderEvent event) {
        if (event == SliderEvent::PercentChanged)
            sent.push_back(slider->getPercent());
    });
    scene->addChild(slider);
    key(KeyCode::Tab);
    for (KeyCode code : {KeyCode::Right, KeyCode::PageUp, KeyCode::Left, KeyCode::PageDown,
                         KeyCode::End, KeyCode::End, KeyCode::Home})
        key(code);
    EXPECT_EQ(sent, (std::vector<int>{51, 61, 60, 50, 100, 0}));
    slider->setKeyStep([](int percent, int direction, bool large) {
        return percent + direction * (large ? 30 : 7);
    });
    key(KeyCode::Right);
    key(KeyCode::PageUp);
    EXPECT_EQ(slider->getPercent(), 37);
}
