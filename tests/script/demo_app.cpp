// A tiny game for the runner's tests: a blue screen with a yellow square in its upper left.
// Tapping the square turns the screen green (and back); releasing the back key ends the game.

#include "engine/app/Director.h"
#include "engine/input/Touch.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

constexpr Color4B kBlue{30, 60, 120, 255};
constexpr Color4B kGreen{40, 160, 70, 255};
constexpr Color4B kYellow{250, 200, 40, 255};

class DemoScene : public Scene {
public:
    static DemoScene* create() {
        return createAutoreleased(new DemoScene, [](DemoScene& scene) { return scene.init(); });
    }

    bool init() override {
        if (!Scene::init())
            return false;
        background_ = ColorLayer::create(kBlue);
        background_->setName("background");
        addChild(background_);

        // A 100 x 100 square centred on (240, 480): y up, so it sits in the upper half.
        ColorLayer* button = ColorLayer::create(kYellow);
        button->setName("button");
        button->setContentSize({100, 100});
        button->setPosition(190, 430);
        addChild(button, 1);

        TouchListener* touch = TouchListener::create();
        touch->swallowTouches = true;
        touch->onTouchBegan = [button](Touch& t, Event&) {
            Vec2 p = button->convertToNodeSpace(t.getLocation());
            Size s = button->getContentSize();
            return Rect(0, 0, s.width, s.height).contains(p);
        };
        touch->onTouchEnded = [this](Touch&, Event&) { toggle(); };
        button->addTouchListener(touch);

        KeyListener* keys = KeyListener::create();
        keys->onKeyReleased = [](KeyCode key, Event&) {
            if (key == KeyCode::Back)
                Director::instance().end();
        };
        addKeyListener(keys);
        return true;
    }

private:
    void toggle() {
        green_ = !green_;
        Color4B c = green_ ? kGreen : kBlue;
        background_->setColor({c.r, c.g, c.b});
    }

    ColorLayer* background_ = nullptr; // a child: the scene holds it
    bool green_ = false;
};

class DemoApp : public Application {
public:
    AppIdentity identity() const override {
        return {"Huemind demo", "huemind-demo", "demo-store", "huemind-demo", "0.1", "", {}};
    }
    bool applicationDidFinishLaunching() override {
        Director& director = Director::instance();
        if (!director.hasView())
            director.openView("Huemind demo");
        director.setDesignResolutionSize(960, 640, ResolutionPolicy::FixedHeight);
        director.setAnimationInterval(1.0f / 60);
        director.runWithScene(DemoScene::create());
        return true;
    }
    void applicationDidEnterBackground() override { Director::instance().stopAnimation(); }
    void applicationWillEnterForeground() override { Director::instance().startAnimation(); }
};

} // namespace

Application* engine::createApplication() {
    return new DemoApp;
}
