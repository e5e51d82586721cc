/*
 * Works out which pictures to preload, asks the texture cache for them in the background and
 * counts the completions. onEnter takes the list from requests, sets the total and starts the
 * loads; loadingCallBack moves the percentage and the bar, and at the last completion loads the
 * sprite sheet and leaves for the start scene. The total must equal the number of requests,
 * because reaching it is what ends the screen. When the sheet is already loaded, onEnter skips all
 * of this and leaves at once.
 */
#include "LoadingScene.h"

#include "ColorSymbols.h"
#include "GameOptions.h"
#include "SceneMediator.h"
#include "TextTable.h"
#include "engine/app/Director.h"
#include "engine/assets/FileSystem.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/SpriteSheet.h"
#include "engine/assets/TextureCache.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

using namespace engine;

const std::vector<std::string>& LoadingScene::imageList() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<std::string> images = {
#include "LoadingSceneImages.inc"
    };
    return images;
}

// Adds an English twin for each worded picture when the language is English, and kPaletteSize
// symbol pictures when the symbols are on. Either choice works without the other; with neither the
// list is empty.
std::vector<std::string> LoadingScene::optionImages() {
    std::vector<std::string> images;
    if (game_options::language() == Language::English)
        for (const std::string& worded : wordedImages())
            images.push_back(englishTwinOf(worded));
    if (game_options::symbolsOn())
        for (int symbol = 0; symbol < kPaletteSize; ++symbol)
            images.push_back(color_symbols::imageOf(symbol));
    return images;
}

std::vector<std::string> LoadingScene::requests() {
    // A copy, because the names are overwritten and moved out below.
    std::vector<std::string> images = imageList();
    for (std::string& extra : optionImages())
        images.push_back(std::move(extra));
    // A picture the sheet holds as a frame is counted as loaded with the sheet: its pixels are
    // decoded once, there, and every piece is drawn from that frame. The largest files are asked
    // for first (the sheet before all): the longest decodes start at once and end while little
    // else is held, and the loaders finish together instead of one still decoding a large
    // picture when the rest are done.
    std::string sheetTexture;
    std::unordered_set<std::string> heldBySheet;
    // If the sheet cannot be read, the set stays empty and the pictures are requested under their
    // own names.
    if (auto sheet = readSpriteSheet(kSheet)) {
        sheetTexture = sheet->texture;
        for (const SheetFrame& frame : sheet->frames)
            heldBySheet.insert(frame.name);
    }
    // Names are replaced, not dropped: three pictures held by the sheet become three requests for
    // its texture, so the total still counts three.
    for (std::string& name : images)
        if (heldBySheet.count(name))
            name = sheetTexture;
    std::vector<std::pair<std::uintmax_t, std::size_t>> sizes; // and where the name is
    for (std::size_t i = 0; i < images.size(); ++i) {
        std::error_code error;
        std::string path = file_system::assetPath(images[i]);
        // A file that is not found or cannot be measured gets size 0 and sorts to the end. It is
        // still requested and still counted.
        std::uintmax_t size = path.empty() ? 0 : std::filesystem::file_size(path, error);
        sizes.emplace_back(error ? 0 : size, i);
    }
    // Stable, so files of equal size keep their list order: sizes 40, 900, 0, 900 give the indices
    // 1, 3, 0, 2.
    std::stable_sort(sizes.begin(), sizes.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> ordered;
    for (const auto& [size, i] : sizes)
        ordered.push_back(std::move(images[i]));
    return ordered;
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
        // With the midpoint on the left and change along x alone, the bar grows from left to right
        // at full height.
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
                // Unscheduled first, so that the scene change is asked for once and not again on
                // the next frame.
                unschedule("leave");
                SceneMediator::getInstance()->gotoStartScene();
            },
            0, "leave");
        return;
    }
    std::vector<std::string> images = requests();
    // Set before the first request, since loadingCallBack divides by it and compares with it.
    _total = static_cast<int>(images.size());
    Ptr<LoadingScene> self(this); // kept until every completion has arrived
    for (const std::string& name : images)
        TextureCache::instance().addImageAsync(
            name, [self](Texture* texture) { self->loadingCallBack(texture); });
}

// The texture is not looked at: a completion counts whatever it brings, so the count can still
// reach the total.
void LoadingScene::loadingCallBack(Texture*) {
    ++_loaded;
    // The label cuts off the fraction while the bar keeps it: 199 of 200 is 99.5, shown as 99%
    // beside a bar at 99.5.
    float percent = static_cast<float>(_loaded) / static_cast<float>(_total) * 100.0f;
    if (_percentLabel) {
        char text[16];
        std::snprintf(text, sizeof text, "%d%%", static_cast<int>(percent));
        _percentLabel->setString(text);
    }
    if (_progressBar)
        _progressBar->setPercentage(percent);
    if (_loaded == _total) {
        // Frames held from before are cleared, then the sheet's are added. This also makes the
        // isLoaded test in onEnter succeed the next time the screen is shown.
        SpriteFrameCache::instance().removeAll();
        SpriteFrameCache::instance().addSpriteFramesWithFile(kSheet);
        SceneMediator::getInstance()->gotoStartScene();
    }
}
