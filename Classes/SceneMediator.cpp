/*
 * Builds the requested scene, then hands it to one shared helper that either logs a failed build
 * or starts the transition. The mediator holds no record of the current scene; the Director does
 * the replacing.
 */
#include "SceneMediator.h"

#include "ChanllegeTypeScene.h"
#include "HuemindGameScene.h"
#include "HuemindMainScene.h"
#include "HuemindSettingScene.h"
#include "StartScene.h"
#include "engine/app/Transition.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {
// A scene that could not be built leaves the running scene in place.
void replaceWith(Scene* scene, const char* what) {
    if (!scene) {
        logf("SceneMediator: %s could not be built; staying on the current screen", what);
        return;
    }
    Director::instance().replaceScene(
        RadialWipeTransition::create(SceneMediator::kTransitionSeconds, scene));
}
} // namespace

SceneMediator* SceneMediator::getInstance() {
    static SceneMediator* instance = new SceneMediator; // lives as long as the process
    return instance;
}

void SceneMediator::gotoStartScene() {
    replaceWith(StartScene::create(), "StartScene");
}

void SceneMediator::gotoChanllegeTypeScene() {
    replaceWith(ChanllegeTypeScene::create(), "ChanllegeTypeScene");
}

void SceneMediator::gotoHuemindMainScene() {
    replaceWith(HuemindMainScene::create(), "HuemindMainScene");
}

void SceneMediator::gotoGameScene(int level) {
    // The level is set before the scene goes to the Director, so it is in place when the
    // transition starts. A null scene skips the setter but still reaches replaceWith(), which logs
    // the failure.
    HuemindGameScene* scene = HuemindGameScene::create();
    if (scene)
        scene->setGameLevel(level);
    replaceWith(scene, "HuemindGameScene");
}

void SceneMediator::gotoHuemindSettingScene() {
    replaceWith(HuemindSettingScene::createScene(), "HuemindSettingScene");
}
