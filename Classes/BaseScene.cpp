/*
 * Builds what the game screens share: init stores the visible area they lay out by, then adds a
 * white layer at z-order 0 and a key listener that forwards releases to a virtual handler.
 */
#include "BaseScene.h"

using namespace engine;

bool BaseScene::init() {
    if (!Scene::init())
        return false;
    Director& director = Director::instance();
    visibleSize = director.getVisibleSize();
    visibleOrigin = director.getVisibleOrigin();
    addChild(ColorLayer::create({255, 255, 255, 255}), 0);
    auto* keys = KeyListener::create();
    keys->onKeyReleased = [this](KeyCode key, Event& event) { onKeyReleased(key, event); };
    addKeyListener(keys);
    return true;
}

// The back key is deliberately inert on every screen.
void BaseScene::onKeyReleased(KeyCode, Event&) {}
