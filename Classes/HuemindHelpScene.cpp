#include "HuemindHelpScene.h"

#include "CornerButton.h"
#include "GameText.h"
#include "engine/scene/Sprite.h"

using namespace engine;

bool HuemindHelpScene::init() {
    if (!BaseScene::init())
        return false;
    addBackButton(
        *this, [this](Ref* sender) { menuBackCallback(sender); }, 1);
    return true;
}

void HuemindHelpScene::onEnter() {
    BaseScene::onEnter();
    if (pagesShown)
        return; // entered again only if something was pushed over it; the pages are there
    pagesShown = true;
    float w = visibleSize.width, h = visibleSize.height;
    struct Page {
        const char* image;
        Vec2 anchor, position;
    } pages[] = {{"help1.png", {0, 0.5f}, {0, h * 3 / 4}},
                 {"help2.png", {0, 0.5f}, {w / 2, h * 3 / 4}},
                 {"help3.png", {0, 0}, {0, 0}},
                 {"help4.png", {0, 0}, {w / 2, 0}}};
    for (const Page& page : pages)
        if (Sprite* sprite = Sprite::create(gameImage(page.image))) {
            sprite->setScale(0.5f);
            sprite->setAnchorPoint(page.anchor);
            sprite->setPosition(page.position);
            addChild(sprite, 0);
        }
}

void HuemindHelpScene::menuBackCallback(Ref*) {
    Director::instance().popScene();
}
