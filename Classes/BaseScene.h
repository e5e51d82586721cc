#pragma once
// The base of every game screen but the loading screen: a white background, the visible area
// captured when the scene is built, and a key handler that ignores every key.

#include "engine/app/Director.h"
#include "engine/input/Touch.h"
#include "engine/scene/Scene.h"

class BaseScene : public engine::Scene {
public:
    bool init() override;
    virtual void onKeyReleased(engine::KeyCode key, engine::Event& event);

    engine::Size visibleSize;
    engine::Vec2 visibleOrigin;

protected:
    BaseScene() = default;
};

// The factory every game scene uses: construct, build, hand back auto-released or nothing.
template <class T> T* createScene() {
    return engine::createAutoreleased(new T, [](T& scene) { return scene.init(); });
}
