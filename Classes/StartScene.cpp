/*
 * Builds the main menu on top of BaseScene and turns its clicks into scene changes through
 * SceneMediator. The three column buttons and the language button share menuOnItemClick, which
 * tells them apart by tag alone, while the quit button has its own callback that ends the
 * director. The language is read while the menu is built, so a change of language needs a new
 * scene.
 */
#include "StartScene.h"

#include "CornerButton.h"
#include "GameText.h"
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

    addButtonColumn(*this,
                    {{"chanllege.png", "chanllege_down.png", kTagChallenge},
                     {"trianning.png", "trainning_down.png", kTagMemory},
                     {"game_settings.png", "game_settings_selected.png", kTagSettings}},
                    0.5f, [this](Ref* sender) { menuOnItemClick(sender); });

    if (auto* mark = Sprite::create("vorn.png")) {
        float imageHeight = mark->getContentSize().height;
        // Guards the division. With h = 640 and a picture 160 high the scale is 80 / 160 = 0.5, so
        // the mark is an eighth of the visible height.
        if (imageHeight > 0)
            mark->setScale((h / 8) / imageHeight);
        // Anchored at its top right corner, so the position below sets the gap to the edges
        // whatever the mark's size.
        mark->setAnchorPoint({1, 1});
        mark->setPosition({static_cast<float>(w * 0.95), static_cast<float>(h * 0.95)});
        addChild(mark, 0);
    }
    addLanguageButton();
    return true;
}

// Named in the other language's own words, so a player who reads only that one finds it.
void StartScene::addLanguageButton() {
    bool english = game_options::language() == Language::English;
    const char* normal = english ? "language_chinese.png" : "language_english.png";
    const char* pressed =
        english ? "language_chinese_selected.png" : "language_english_selected.png";
    auto* item = MenuItemImage::create(normal, pressed, "",
                                       [this](Ref* sender) { menuOnItemClick(sender); });
    // Without the tag, menuOnItemClick would fall to its default case and ignore the click.
    if (item)
        item->setTag(kTagLanguage);
    placeInCorner(*this, item, Corner::BottomLeft, 1);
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
    case kTagLanguage:
        // Stored before the scene change, because addLanguageButton reads it while the new menu is
        // built.
        game_options::setLanguage(
            game_options::language() == Language::English ? Language::Chinese : Language::English);
        SceneMediator::getInstance()->gotoStartScene(); // a new menu, in the new language
        break;
    default:
        break;
    }
}

void StartScene::menuCloseCallback(Ref*) {
    Director::instance().end();
}
