#include "LoadingScene.h"

#include "SceneMediator.h"
#include "engine/app/Director.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/scene/Sprite.h"

using namespace engine;

const std::vector<std::string>& LoadingScene::imageList() {
    static const std::vector<std::string> images = {
        "again.png",
        "again2.png",
        "back.png",
        "background.png",
        "backmenu.png",
        "backmenu2.png",
        "back_selected.png",
        "bg.png",
        "cBg.png",
        "chanllege.png",
        "chanllege_down.png",
        "CloseNormal.png",
        "CloseSelected.png",
        "Huemind.png",
        "continue.png",
        "continue_selected.png",
        "vorn.png",
        "dlg_game_settings.png",
        "dlg_game_settings_selected.png",
        "done.png",
        "done_selected.png",
        "down.png",
        "down_selected.png",
        "down_selected_l.png",
        "energy_back.png",
        "energy_front.png",
        "fail.png",
        "game_level_easy.png",
        "game_level_easy_selected.png",
        "game_level_hard.png",
        "game_level_hard_selected.png",
        "game_level_help.png",
        "game_level_help_selected.png",
        "game_level_normal.png",
        "game_level_normal_selected.png",
        "game_settings.png",
        "game_settings_selected.png",
        "give_up.png",
        "give_up_selected.png",
        "go_on.png",
        "go_on_selected.png",
        "HelloWorld.png",
        "help1.png",
        "help2.png",
        "help3.png",
        "help4.png",
        "menu_shape_blue_normal.png",
        "menu_shape_blue_selected.png",
        "menu_shape_green_normal.png",
        "menu_shape_green_selected.png",
        "menu_shape_purple_normal.png",
        "menu_shape_purple_selected.png",
        "menu_shape_red_normal.png",
        "menu_shape_red_selected.png",
        "menu_shape_yellow_normal.png",
        "menu_shape_yellow_selected.png",
        "next.png",
        "nextgame.png",
        "nextgame2.png",
        "next_selected.png",
        "pause.png",
        "play.png",
        "play_selected.png",
        "prev.png",
        "prev_selected.png",
        "shape_annulus_half.png",
        "shape_annulus_quarter.png",
        "shape_circle.png",
        "shape_circle_arc_in.png",
        "shape_circle_circle_in.png",
        "shape_circle_corner.png",
        "shape_circle_half.png",
        "shape_circle_hexagon_in.png",
        "shape_circle_part_1_side.png",
        "shape_circle_part_quarter.png",
        "shape_circle_quarter.png",
        "shape_circle_rect_in.png",
        "shape_circle_sector2_in.png",
        "shape_circle_sector3_in.png",
        "shape_circle_sector4_in.png",
        "shape_circle_sector_in.png",
        "shape_circle_tri2_in.png",
        "shape_circle_tri_in.png",
        "shape_fly.png",
        "shape_rect.png",
        "shape_rect2.png",
        "shape_rect_center.png",
        "shape_triangle2.png",
        "shape_triangle3.png",
        "shpae_circle_part_1_in.png",
        "shpae_circle_part_2_in.png",
        "shutdown.png",
        "success.png",
        "trainning_down.png",
        "trianning.png",
        "up.png",
        "up_selected.png",
        "up_selected_l.png",
    };
    return images;
}

Scene* LoadingScene::createScene() {
    LoadingScene* layer = create();
    if (!layer)
        return nullptr;
    Scene* scene = Scene::create();
    if (scene)
        scene->addChild(layer);
    return scene;
}

LoadingScene* LoadingScene::create() {
    return createAutoreleased(new LoadingScene, [](LoadingScene& layer) { return layer.init(); });
}

bool LoadingScene::init() {
    if (!Layer::init())
        return false;
    _visibleSize = Director::instance().getVisibleSize();
    float w = _visibleSize.width, h = _visibleSize.height;

    _loadingLabel = Label::createWithSystemFont("Loading...", "Marker Felt", 50);
    _percentLabel = Label::createWithSystemFont("%0", "Marker Felt", 50);
    if (_loadingLabel) {
        _loadingLabel->setPosition({w / 2, h / 2});
        addChild(_loadingLabel, 0);
    }
    if (_percentLabel) {
        _percentLabel->setPosition({w / 2, static_cast<float>(h * 0.3)});
        addChild(_percentLabel, 0);
    }
    _total = 200;
    _loaded = 0;
    if (Sprite* bar = Sprite::create("energy_front.png")) {
        _progressBar = ProgressBar::create(bar);
        _progressBar->setMidpoint({0, 0});
        _progressBar->setBarChangeRate({1, 0});
        _progressBar->setPosition({w / 2, static_cast<float>(h * 0.2)});
        _progressBar->setPercentage(0);
        addChild(_progressBar, 1);
    }
    return true;
}

void LoadingScene::onEnter() {
    Layer::onEnter();
    if (SpriteFrameCache::instance().isLoaded(kSheet)) {
        // Shown again with everything loaded: nothing to wait for, so go straight on.
        schedule(
            [this](float) {
                unschedule("leave");
                SceneMediator::getInstance()->gotoStartScene();
            },
            0, "leave");
        return;
    }
    const auto& images = imageList();
    _total = static_cast<int>(images.size());
    Ptr<LoadingScene> self(this); // kept until every completion has arrived
    for (const std::string& name : images)
        TextureCache::instance().addImageAsync(
            name, [self](Texture* texture) { self->loadingCallBack(texture); });
}

void LoadingScene::loadingCallBack(Texture*) {
    ++_loaded;
    float percent = static_cast<float>(_loaded) / static_cast<float>(_total) * 100.0f;
    if (_percentLabel) {
        char text[16];
        std::snprintf(text, sizeof text, "%d%%", static_cast<int>(percent));
        _percentLabel->setString(text);
    }
    if (_progressBar)
        _progressBar->setPercentage(percent);
    if (_loaded == _total) {
        SpriteFrameCache::instance().removeAll();
        SpriteFrameCache::instance().addSpriteFramesWithFile(kSheet);
        SceneMediator::getInstance()->gotoStartScene();
    }
}
