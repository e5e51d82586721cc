#include "HuemindGameScene.h"

#include "ColorPicker.h"
#include "CornerButton.h"
#include "FigureBuilder.h"
#include "FigureCatalogue.h"
#include "GameRandom.h"
#include "HuemindResultScene.h"
#include "SceneMediator.h"
#include "engine/scene/Sprite.h"

#include <nlohmann/json.hpp>

using namespace engine;

bool HuemindGameScene::init() {
    if (!BaseScene::init())
        return false;
    initColorMenu();
    addDoneAndBackButtons(*this, kTagDone, kTagBack,
                          [this](Ref* sender) { menuOnItemClick(sender); });
    return true;
}

void HuemindGameScene::onEnter() {
    BaseScene::onEnter();
    if (needsData) {
        switch (gameLevel) {
        case 1:
            initEasyGameData();
            break;
        case 2:
            initHardGameData();
            break;
        case 3:
            initDifficultGameData();
            break;
        default:
            break; // no catalogue: the screen stays empty but its buttons still work
        }
        needsData = false;
    }
    removeChildByName(kFigureName, true);
    if (shapeContainers.empty())
        return;
    ShapeContainer* figure = shapeContainers[game_rand_index(shapeContainers.size())].get();
    figure->updateAllShapesColor();
    addChild(figure, 0);
}

ShapeSprite* HuemindGameScene::createShapeSprite(const std::string& frameName, Vec2 position) {
    ShapeSprite* piece = ShapeSprite::createSpriteWithFrame(frameName);
    if (!piece)
        return nullptr;
    piece->setPosition(position);
    piece->_selectedColorCallback = [this] { return getSelectedColor(); };
    return piece;
}

void HuemindGameScene::appendFigures(const std::vector<FigureDef>& definitions) {
    auto create = [this](const std::string& frame, Vec2 p) { return createShapeSprite(frame, p); };
    for (ShapeContainer* figure : buildFigures(definitions, visibleOrigin, visibleSize, create)) {
        figure->setName(kFigureName);
        shapeContainers.emplace_back(figure);
    }
}

void HuemindGameScene::initEasyGameData() {
    appendFigures(easyFigures());
}
void HuemindGameScene::initHardGameData() {
    appendFigures(hardFigures());
}
void HuemindGameScene::initDifficultGameData() {
    appendFigures(difficultFigures());
}

void HuemindGameScene::initColorMenu() {
    colorMenu = color_picker::build(visibleSize, visibleOrigin,
                                    [this](Ref* sender) { menuOnItemClick(sender); });
    updateColorMenu(colorMenu, color_picker::kFirstTag);
    addChild(colorMenu, 1);
}

void HuemindGameScene::updateColorMenu(Menu* menu, int tag) {
    color_picker::showSelected(menu, tag);
    selectedColor = getColorByTag(tag);
}

Color4F HuemindGameScene::getColorByTag(int tag) const {
    return color_picker::colorByTag(tag);
}

void HuemindGameScene::menuOnItemClick(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    if (!item)
        return;
    int tag = item->getTag();
    if (tag == kTagDone) {
        auto* figure = dynamic_cast<ShapeContainer*>(getChildByName(kFigureName));
        if (!figure || !figure->_fillStarted)
            return;
        figure->_fillStarted = false;
        if (HuemindResultScene* result = HuemindResultScene::create()) {
            result->sourceContainer = figure;
            Director::instance().pushScene(result);
        }
    } else if (tag == kTagBack) {
        SceneMediator::getInstance()->gotoHuemindMainScene();
    } else if (color_picker::isColorTag(tag)) {
        updateColorMenu(colorMenu, tag);
        selectedColor = getColorByTag(tag);
    }
}

void HuemindGameScene::describe(nlohmann::json& out) const {
    BaseScene::describe(out);
    out["gameLevel"] = gameLevel;
    out["figureCount"] = shapeContainers.size();
}
