#include "StartScene.h"

#include "CornerButton.h"
#include "SceneMediator.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"

using namespace engine;

bool StartScene::init() {
    if (!BaseScene::init())
        return false;
    float w = visibleSize.width, h = visibleSize.height;

    placeInCorner(*this,
                  MenuItemImage::create("shutdown.png", "shutdown.png", "",
                                        [this](Ref* sender) { menuCloseCallback(sender); }),
                  Corner::BottomRight, 1);

    struct Button {
        const char *normal, *pressed;
        int tag;
    } buttons[] = {{"chanllege.png", "chanllege_down.png", kTagChallenge},
                   {"trianning.png", "trainning_down.png", kTagMemory},
                   {"game_settings.png", "game_settings_selected.png", kTagSettings}};
    Menu* modes = Menu::create();
    for (const Button& b : buttons) {
        auto* item = MenuItemImage::create(b.normal, b.pressed, "",
                                           [this](Ref* sender) { menuOnItemClick(sender); });
        if (!item)
            continue;
        item->setScale(0.5f);
        item->setTag(b.tag);
        modes->addChild(item);
    }
    Size menuSize = modes->getContentSize();
    modes->setPosition({menuSize.width / 2, menuSize.height / 2});
    modes->alignItemsVerticallyWithPadding(40);
    addChild(modes, 0);

    if (auto* mark = Sprite::create("vorn.png")) {
        float imageHeight = mark->getContentSize().height;
        if (imageHeight > 0)
            mark->setScale((h / 8) / imageHeight);
        mark->setAnchorPoint({1, 1});
        mark->setPosition({static_cast<float>(w * 0.95), static_cast<float>(h * 0.95)});
        addChild(mark, 0);
    }
    return true;
}

void StartScene::menuOnItemClick(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    if (!item)
        return;
    switch (item->getTag()) {
    case kTagChallenge:
        SceneMediator::getInstance()->gotoChanllegeTypeScene();
        break;
    case kTagMemory:
        SceneMediator::getInstance()->gotoHuemindMainScene();
        break;
    case kTagSettings:
        SceneMediator::getInstance()->gotoHuemindSettingScene();
        break;
    default:
        break;
    }
}

void StartScene::menuCloseCallback(Ref*) {
    Director::instance().end();
}
