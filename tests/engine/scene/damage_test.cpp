// Redrawing only what changed must give the very pixels a full redraw gives.

#include "engine/scene/Label.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/Slider.h"
#include "widgets_fixture.h"

#include <filesystem>
#include <functional>

using namespace engine;

namespace {

class DamageTest : public WidgetTest {
protected:
    // Renders incrementally into `frame` and checks it against a full redraw of the same scene.
    void expectSameAsFullRedraw(const std::string& step, bool partial = true) {
        auto& director = Director::instance();
        director.render(frame);
        PixelRect redrawn = director.getLastRedrawnRegion();
        if (partial) {
            EXPECT_FALSE(redrawn.empty()) << step;
            EXPECT_LT(redrawn.width * redrawn.height, frame.width * frame.height / 4) << step;
        }
        Image full;
        director.renderAll(full);
        ASSERT_EQ(frame.width, full.width);
        std::size_t differing = 0;
        for (std::size_t i = 0; i < frame.pixels.size(); ++i)
            differing += frame.pixels[i] != full.pixels[i];
        EXPECT_EQ(differing, 0u) << "after: " << step;
    }

    Image frame;
};

} // namespace

TEST_F(DamageTest, EveryKindOfChangeRedrawsToTheSamePixels) {
    std::string red = solidImage("red.png", 60, 40, {250, 90, 90, 255});
    std::string blue = solidImage("blue.png", 30, 30, {49, 197, 250, 200});
    scene->addChild(ColorLayer::create({255, 255, 255, 255}));
    Sprite* a = Sprite::create(red);
    Sprite* b = Sprite::create(blue);
    Sprite* child = Sprite::create(blue);
    a->setPosition({200, 200});
    b->setPosition({220, 210});
    child->setPosition({0, 0});
    a->addChild(child);
    scene->addChild(a, 1);
    scene->addChild(b, 2);
    auto* bar = ProgressBar::create(Sprite::create(red));
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPosition({500, 500});
    scene->addChild(bar);
    auto* item = MenuItemImage::create(red, blue, "", {});
    item->setPosition({700, 100});
    Menu* menu = Menu::createWithItems({item});
    menu->setPosition({0, 0});
    scene->addChild(menu);
    frames(1);
    expectSameAsFullRedraw("the first frame", false);
    EXPECT_FALSE(Director::instance().render(frame)); // nothing changed

    std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"a moved",
         [&] {
             a->setPosition({260, 230});
         }},
        {"a turned and scaled (its child with it)", [&] { a->setRotation(30), a->setScale(1.5f); }},
        {"b tinted",
         [&] {
             b->setColor({10, 200, 10});
         }},
        {"b faded", [&] { b->setOpacity(90); }},
        {"b hidden", [&] { b->setVisible(false); }},
        {"b shown below a", [&] { b->setVisible(true), b->setLocalZOrder(0); }},
        {"the bar shrunk", [&] { bar->setPercentage(35); }},
        {"the button pressed", [&] { item->selected(); }},
        {"the button released", [&] { item->unselected(); }},
        {"a child removed", [&] { child->removeFromParent(); }},
        {"a node added", [&] { scene->addChild(Sprite::create(red), 5); }},
        {"a sprite's frame changed",
         [&] { b->setSpriteFrame(Sprite::create(red)->getSpriteFrame()); }},
        {"the parent moved",
         [&] {
             menu->setPosition({-50, 20});
         }},
    };
    for (auto& [what, change] : steps) {
        change();
        frames(1);
        expectSameAsFullRedraw(what);
    }
}

TEST_F(DamageTest, TextAndSliderPartsRedrawToTheSamePixels) {
    const char* cjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    if (!std::filesystem::exists(cjk))
        GTEST_SKIP() << "no CJK font here";
    installFont(kDefaultFont, cjk);
    scene->addChild(ColorLayer::create({255, 255, 255, 255}));
    Label* label = Label::createWithSystemFont("00:12", "", 32);
    label->setPosition({400, 300});
    label->setTextColor({0, 0, 255, 255});
    scene->addChild(label);
    auto* slider = Slider::create();
    slider->loadBarTexture(solidImage("track.png", 200, 10, {200, 200, 200, 255}));
    slider->loadProgressBarTexture(solidImage("fill.png", 200, 10, {177, 84, 250, 255}));
    slider->loadSlidBallTextures(solidImage("thumb.png", 30, 30, {40, 40, 40, 255}),
                                 solidImage("thumb2.png", 36, 36, {90, 90, 90, 255}), "");
    slider->setPosition({480, 100});
    scene->addChild(slider);
    frames(1);
    expectSameAsFullRedraw("the first frame", false);
    label->setString("00:09 and a longer line");
    frames(1);
    expectSameAsFullRedraw("the label's text");
    slider->setPercent(80);
    frames(1);
    expectSameAsFullRedraw("the slider's percent");
    sendTouch(TouchPhase::Began, {480, 100});
    frames(1);
    expectSameAsFullRedraw("the slider's thumb pressed");
    sendTouch(TouchPhase::Ended, {480, 100});
    frames(1);
    expectSameAsFullRedraw("the slider's thumb released");
}
