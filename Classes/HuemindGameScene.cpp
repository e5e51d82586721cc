/*
 * Runs the rounds of memory mode. The picker and corner buttons are built in init, but the figures
 * wait for onEnter, because the level is set on a scene that already exists. Each entry takes the
 * shown figure off and draws one at random, so coming back from the result screen starts a new
 * round.
 */
#include "HuemindGameScene.h"

#include "CornerButton.h"
#include "GameRandom.h"
#include "HuemindResultScene.h"
#include "SceneMediator.h"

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
    // Runs on the first entry only: appendFigures adds to the list, so a second run would double
    // every figure. A level set later has no effect.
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
    hideShapeContainer();
    if (figures.empty())
        return;
    // The same figure may come up twice running, since nothing remembers the last draw.
    showFigure(figures[game_rand_index(figures.size())].get());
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
    addColorMenu(1);
}

void HuemindGameScene::onButtonPressed(int tag) {
    if (tag == kTagDone) {
        auto* figure = dynamic_cast<ShapeContainer*>(getChildByName(kFigureName));
        // Done does nothing until filling has started.
        if (!figure || !figure->isFillStarted())
            return;
        // Cleared before the push, so a second press of done stops at the check above.
        figure->setFillStarted(false);
        if (HuemindResultScene* result = HuemindResultScene::create()) {
            // Must be set before the push: the result scene copies this figure in its onEnter.
            result->sourceContainer = figure;
            Director::instance().pushScene(result);
        }
    } else if (tag == kTagBack) {
        SceneMediator::getInstance()->gotoHuemindMainScene();
    }
}

void HuemindGameScene::describe(nlohmann::json& out) const {
    BaseScene::describe(out);
    out["gameLevel"] = gameLevel;
    out["figureCount"] = figures.size();
}
