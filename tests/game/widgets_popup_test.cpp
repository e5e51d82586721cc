// The modal dialog: its pop-in, its layout, its swallowing of touches and its one callback.

#include "PopupLayer.h"
#include "engine/core/Log.h"
#include "game_stage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;

namespace {

// What a dialog's owner looks like: a node with a member function taking the pressed button.
class Owner : public Scene {
public:
    static Owner* create() {
        return createAutoreleased(new Owner, [](Owner& o) { return o.init(); });
    }
    // Records the tag of each pressed button in order, with -1 standing for a null button.
    void onButton(Node* button) {
        pressedTags.push_back(button ? button->getTag() : -1);
        // The button's parent is the menu and the menu's parent is the dialog, so this is true
        // only if the menu is still attached while the callback runs. It says nothing about the
        // dialog's own parent.
        stillOnStage = button && button->getParent() && button->getParent()->getParent();
    }
    std::vector<int> pressedTags;
    bool stillOnStage = false;
};

class PopupTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        owner = Owner::create();
        Director::instance().runWithScene(owner);
        // Placed where a one-button dialog puts its button, so a touch that leaked through the
        // dialog would raise `belowPressed`.
        if (auto* item = MenuItemImage::create("done.png", "done_selected.png",
                                               [this](Ref*) { ++belowPressed; })) {
            item->setPosition({480, 213.33f});
            Menu* menu = Menu::createWithItems({item});
            menu->setPosition({0, 0});
            owner->addChild(menu);
        }
    }
    // Opens a dialog with up to three buttons, the number of image pairs below, tagged 130, 131
    // and 132 from left to right. It is returned as soon as it joins the scene, so the caller must
    // run the frames of the pop-in before pressing anything.
    PopupLayer* open(int buttons, Size size = {480, 320}) {
        PopupLayer* dialog = PopupLayer::create("background.png", size);
        dialog->setCallbackFunc(owner, &Owner::onButton);
        const char* images[][2] = {{"again.png", "again2.png"},
                                   {"nextgame.png", "nextgame2.png"},
                                   {"backmenu.png", "backmenu2.png"}};
        for (int i = 0; i < buttons; ++i)
            EXPECT_TRUE(dialog->addButton(images[i][0], images[i][1], "", 130 + i));
        owner->addChild(dialog);
        return dialog;
    }
    // A node's position is in its parent's space, so the parent does the conversion; the node must
    // have one.
    static Vec2 worldOf(Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    Owner* owner = nullptr;
    int belowPressed = 0;
};

TEST_F(PopupTest, ButtonsSpreadEvenlyOverThePanelOnceItHasPoppedIn) {
    // The panel is 480 wide around x = 480, so it spans 240..720, and n buttons divide that width
    // into n + 1 equal gaps. Two buttons give gaps of 160: 240 + 160 = 400 and 400 + 160 = 560.
    struct Case {
        int buttons;
        std::vector<float> xs;
    } cases[] = {{1, {480}}, {2, {400, 560}}, {3, {360, 480, 600}}};
    for (const Case& c : cases) {
        PopupLayer* dialog = open(c.buttons);
        Menu* menu = dialog->getMenuButton();
        // The pop-in takes about 30 frames. Looking after 29 and again after 31 brackets its end
        // without depending on how the frame times round.
        frames(29);
        EXPECT_EQ(menu->getParent(), nullptr) << "buttons reachable during the pop-in";
        frames(2);
        ASSERT_EQ(menu->getParent(), dialog);
        ASSERT_EQ(menu->getChildrenCount(), static_cast<std::size_t>(c.buttons));
        for (int i = 0; i < c.buttons; ++i) {
            Vec2 p = worldOf(menu->getChildren()[static_cast<std::size_t>(i)].get());
            EXPECT_NEAR(p.x, c.xs[static_cast<std::size_t>(i)], 1e-3)
                << c.buttons << " buttons, #" << i;
            EXPECT_NEAR(p.y, 213.333, 1e-2);
        }
        EXPECT_FLOAT_EQ(dialog->getSprite9BackGround()->getScale(), 1.0f);
        // Takes this dialog off the stage before the next case opens its own.
        dialog->removeFromParent();
    }
}

TEST_F(PopupTest, TitleTextAndIconSitOnThePanelIconOnTop) {
    PopupLayer* dialog = PopupLayer::create("background.png", {480, 320});
    dialog->setTitle("提示", 30, {255, 0, 0});
    dialog->setContentText("正文", 25, {255, 0, 0}, 50, 100);
    dialog->addIcon("success.png", 0);
    owner->addChild(dialog);
    // The labels exist from the start but, like the buttons, join the dialog only after the
    // pop-in.
    EXPECT_EQ(dialog->getLabelTitle()->getParent(), nullptr);
    frames(31);
    Label* title = dialog->getLabelTitle();
    Label* content = dialog->getLabelContentText();
    Sprite* icon = dialog->getDlgIcon();
    ASSERT_TRUE(title && content && icon);
    // The panel's top edge is at 320 + 320 / 2 = 480: the title sits 35 below it, the text at the
    // panel's centre, and the icon's upper edge 10 below the top.
    EXPECT_EQ(title->getPosition(), Vec2(480, 445));
    EXPECT_EQ(content->getPosition(), Vec2(480, 320));
    EXPECT_FLOAT_EQ(icon->getPosition().y, 480 - icon->getContentSize().height / 2 - 10);
    EXPECT_EQ(title->getColor(), (Color3B{255, 0, 0}));
    EXPECT_EQ(dialog->getContentInset(), 50);
    EXPECT_EQ(dialog->getContentInsetTop(), 100);
    const auto& children = dialog->getChildren();
    // The order of the children is checked as well as their number, since it decides what is drawn
    // over what; the icon comes last.
    ASSERT_EQ(children.size(), 5u);
    EXPECT_EQ(children[0].get(), dialog->getSprite9BackGround());
    EXPECT_EQ(children[1].get(), dialog->getMenuButton());
    EXPECT_EQ(children[2].get(), title);
    EXPECT_EQ(children[3].get(), content);
    EXPECT_EQ(children[4].get(), icon);
    nlohmann::json out;
    dialog->describe(out);
    EXPECT_EQ(out["title"], "提示");
    EXPECT_EQ(out["content"], "正文");
    EXPECT_EQ(out["buttons"], nlohmann::json::array());
}

TEST_F(PopupTest, TouchesNeverReachTheSceneBelow) {
    PopupLayer* dialog = open(1);
    Vec2 under{480, 213.33f};
    tap(under); // during the pop-in: nothing to press, nothing below reached
    frames(40);
    // Also outside the panel, which covers 240..720 x 160..480. Such a tap must not close the
    // dialog either.
    tap({50, 600}); // outside the buttons
    EXPECT_EQ(belowPressed, 0);
    EXPECT_TRUE(owner->pressedTags.empty());
    EXPECT_EQ(dialog->getParent(), owner);
}

TEST_F(PopupTest, APressReportsItsButtonThenTheDialogIsGone) {
    PopupLayer* dialog = open(2);
    // Holds a reference, because the press takes the dialog off the scene and its parent is read
    // afterwards.
    Ptr<PopupLayer> watch(dialog);
    frames(31);
    // x = 560 is the second of two buttons, hence tag 131.
    tap({560, 213.33f});
    EXPECT_EQ(owner->pressedTags, std::vector<int>{131});
    EXPECT_TRUE(owner->stillOnStage);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(belowPressed, 0);
}

TEST_F(PopupTest, WithoutACallbackAPressOnlyCloses) {
    PopupLayer* dialog = PopupLayer::create("background.png", {480, 320});
    dialog->addButton("again.png", "again2.png", "", 130);
    owner->addChild(dialog);
    Ptr<PopupLayer> watch(dialog);
    frames(31);
    tap({480, 213.33f});
    EXPECT_EQ(dialog->getParent(), nullptr) << "dialog not closed";
}

TEST_F(PopupTest, AMissingPanelImageStillLeavesAUsableDialog) {
    std::vector<std::string> lines;
    LogSink previous = setLogSink([&](std::string_view line) { lines.emplace_back(line); });
    PopupLayer* dialog = PopupLayer::create("no-such-panel.png", {480, 320});
    // Restored before any assertion can leave the test, as the sink writes to the local `lines`.
    setLogSink(previous);
    ASSERT_NE(dialog, nullptr);
    // A button whose image is missing too stays, as a placeholder that presses like the real one.
    EXPECT_TRUE(dialog->addButton("no-such-button.png", "", "", 99));
    dialog->addButton("again.png", "again2.png", "", 130);
    dialog->setCallbackFunc(owner, &Owner::onButton);
    owner->addChild(dialog);
    // One frame is enough here: without a panel image the buttons do not wait out the 30-frame
    // pop-in.
    frames(1);
    tap({400, 213.33f}); // the first of two buttons across a 480-wide dialog
    EXPECT_EQ(owner->pressedTags, std::vector<int>{99});
    bool logged = false;
    for (auto& line : lines)
        logged |= line.find("no-such-panel.png") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(PopupTest, DestroyingTheDialogReleasesItsElements) {
    Ptr<Sprite> icon;
    Ptr<Label> title;
    {
        PopupLayer* dialog = PopupLayer::create("background.png", {480, 320});
        dialog->addIcon("fail.png", 0);
        dialog->setTitle("t", 30, {0, 0, 0});
        icon = dialog->getDlgIcon();
        title = dialog->getLabelTitle();
        // A setter that retained or released without doing the other would show in the reference
        // count at the end.
        dialog->setDlgIcon(icon.get()); // the one it holds: no change
        owner->addChild(dialog);
        frames(31);
        dialog->removeFromParent();
        // Newly created objects may still be held by the pool; it has to let go before the counts
        // mean anything.
        AutoreleasePool::drain();
    }
    // The one reference left is the `Ptr` in this test.
    EXPECT_EQ(icon->refCount(), 1);
    EXPECT_EQ(title->refCount(), 1);
}

} // namespace
