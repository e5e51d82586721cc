#include "HuemindHelpScene.h"

#include "CornerButton.h"
#include "GameText.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"

#include <algorithm>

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
        Vec2 anchor, position, quarterCentre;
    } pages[] = {{"help1.png", {0, 0.5f}, {0, h * 3 / 4}, {w / 4, h * 3 / 4}},
                 {"help2.png", {0, 0.5f}, {w / 2, h * 3 / 4}, {w * 3 / 4, h * 3 / 4}},
                 {"help3.png", {0, 0}, {0, 0}, {w / 4, h / 4}},
                 {"help4.png", {0, 0}, {w / 2, 0}, {w * 3 / 4, h / 4}}};
    for (const Page& page : pages) {
        Sprite* sprite = Sprite::create(gameImage(page.image));
        if (!sprite)
            continue;
        // Four full pages restored at once would be the most memory the game holds; the screen
        // seldom redraws them, so each is restored only while it is read.
        if (Texture* texture = sprite->getTexture())
            texture->setPackedBetweenReads(true);
        // A page drawn for a full 3:2 screen fills its quarter at half size. Where a quarter is
        // narrower than that, the page shrinks to fit it, keeping its shape, centred in it.
        Size size = sprite->getContentSize();
        float fit = std::min(w / 2 / size.width, h / 2 / size.height);
        if (fit >= 0.5f) {
            sprite->setScale(0.5f);
            sprite->setAnchorPoint(page.anchor);
            sprite->setPosition(page.position);
        } else {
            sprite->setScale(fit);
            sprite->setAnchorPoint({0.5f, 0.5f});
            sprite->setPosition(page.quarterCentre);
        }
        addChild(sprite, 0);
    }
}

void HuemindHelpScene::menuBackCallback(Ref*) {
    Director::instance().popScene();
}
