/*
 * Builds the memory menu and routes its presses. The level and help buttons share menuOnItemClick,
 * which tells them apart by tag, while back has its own callback. Levels and the start menu go
 * through SceneMediator; help is pushed on top, so popping it returns here.
 */
#include "HuemindMainScene.h"

#include "CornerButton.h"
#include "GameText.h"
#include "HuemindHelpScene.h"
#include "SceneMediator.h"

using namespace engine;

bool HuemindMainScene::init() {
    if (!BaseScene::init())
        return false;
    addBackButton(
        *this, [this](Ref* sender) { menuCloseCallback(sender); }, 1);

    auto onClick = [this](Ref* sender) { menuOnItemClick(sender); };
    addButtonColumn(*this,
                    {{"game_level_easy.png", "game_level_easy_selected.png", kTagEasy},
                     {"game_level_normal.png", "game_level_normal_selected.png", kTagNormal},
                     {"game_level_hard.png", "game_level_hard_selected.png", kTagHard}},
                    1, onClick);

    auto* help = MenuItemImage::create(gameImage("game_level_help.png"),
                                       gameImage("game_level_help_selected.png"), "", onClick);
    if (help)
        help->setTag(kTagHelp);
    placeInCorner(*this, help, Corner::BottomLeft, 2);
    return true;
}

void HuemindMainScene::menuOnItemClick(Ref* sender) {
    // The tag belongs to Node, so a sender of another type is ignored.
    auto* item = dynamic_cast<Node*>(sender);
    if (!item)
        return;
    int tag = item->getTag();
    switch (tag) {
    case kTagEasy:
    case kTagNormal:
    case kTagHard:
        // The tag is handed on as the level: 1, 2 and 3 are also the cases
        // HuemindGameScene::onEnter switches on, so keep the two in step.
        SceneMediator::getInstance()->gotoGameScene(tag);
        break;
    case kTagHelp:
        if (HuemindHelpScene* help = HuemindHelpScene::create())
            Director::instance().pushScene(help);
        break;
    default:
        break;
    }
}

void HuemindMainScene::menuCloseCallback(Ref*) {
    SceneMediator::getInstance()->gotoStartScene();
}
