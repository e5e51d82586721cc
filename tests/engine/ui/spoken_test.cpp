// What a screen reader hears: a screen's and a dialog's opening words, the focused control's name
// when it changes (and only then), and the game's announcements, each once.

#include "engine/scene/Label.h"
#include "engine/scene/Spoken.h"
#include "engine/ui/Menu.h"
#include "widgets_fixture.h"

using namespace engine;

namespace {

class Dialog : public Layer {
public:
    static Dialog* create() {
        return createAutoreleased(new Dialog, [](Dialog& dialog) { return dialog.init(); });
    }
    bool isFocusScope() const override { return true; }
};

using Said = std::vector<std::string>;

class SpokenTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        solidImage("b.png", 80, 40, {200, 0, 0, 255});
        report().setNamer([](const Node& node) {
            return node.getTag() == 7 ? std::string("Game screen") : std::string();
        });
        scene->setTag(7);
        auto* caption = Label::createWithTTF("Best score:\n3 points", "", 20);
        ASSERT_NE(caption, nullptr);
        scene->addChild(caption);
        menu = Menu::create();
        scene->addChild(menu);
        first = button("Play", {100, 100});
        second = button("Help", {300, 100});
        frames(1);
    }

    MenuItem* button(const std::string& name, Vec2 at) {
        auto* item = MenuItemImage::create("b.png", "b.png", "", [](Ref*) {});
        item->setAccessibleName(name);
        item->setPosition(at);
        menu->addChild(item);
        return item;
    }

    static SpokenReport& report() { return Director::instance().spoken(); }
    static SpokenReport::Changes next() {
        Director& director = Director::instance();
        return report().changes(director.getRunningScene(), director.keyFocus());
    }
    static void key(KeyCode code) {
        Director::instance().handleKey(code, true);
        Director::instance().handleKey(code, false);
    }

    Menu* menu = nullptr;
    MenuItem *first = nullptr, *second = nullptr;
};

TEST_F(SpokenTest, OpensWithTheScreenThenSaysOnlyWhatChanges) {
    // The screen's name and its words, not its controls; then nothing until something changes.
    SpokenReport::Changes opening = next();
    EXPECT_EQ(opening.said, (Said{"Game screen Best score: 3 points"}));
    EXPECT_FALSE(opening.focusChanged);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(next().any());

    // The first key shows the focus on the first control; Tab moves it.
    key(KeyCode::Tab);
    SpokenReport::Changes focused = next();
    EXPECT_EQ(focused.said, (Said{"Play"}));
    EXPECT_TRUE(focused.focusChanged);
    EXPECT_EQ(focused.focus, "Play");
    EXPECT_FALSE(next().any());
    key(KeyCode::Tab);
    EXPECT_EQ(next().focus, "Help");

    // A name changing under the focus is said again; the game's words follow, once.
    second->setAccessibleName("Help, new");
    report().say("Picked colour: blue");
    EXPECT_EQ(next().said, (Said{"Help, new", "Picked colour: blue"}));
    EXPECT_FALSE(next().any());

    // A touch takes the ring away: the description empties, nothing is said.
    Director::instance().keyFocus().pointerUsed();
    SpokenReport::Changes touched = next();
    EXPECT_TRUE(touched.focusChanged);
    EXPECT_EQ(touched.focus, "");
    EXPECT_TRUE(touched.said.empty());
}

TEST_F(SpokenTest, ADialogOpensWithItsWordsAndHoldsTheFocus) {
    next();
    auto* dialog = Dialog::create();
    dialog->setAccessibleName("Level passed");
    auto* score = Label::createWithTTF("Level score: 9.5 points", "", 20);
    ASSERT_NE(score, nullptr);
    dialog->addChild(score);
    auto* buttons = Menu::create();
    dialog->addChild(buttons);
    auto* again = MenuItemImage::create("b.png", "b.png", "", [](Ref*) {});
    again->setAccessibleName("Try again");
    buttons->addChild(again);
    scene->addChild(dialog, 10);
    frames(1);
    EXPECT_EQ(next().said, (Said{"Level passed Level score: 9.5 points"}));
    key(KeyCode::Tab);
    EXPECT_EQ(next().focus, "Try again");
    // The same dialog is not announced twice.
    EXPECT_FALSE(next().any());
}

} // namespace
