#pragma once
// The first screen: preloads every image into the texture cache in the background, showing
// "Loading...", a percentage and a bar, then loads the sprite sheet and goes to the start menu.

#include "engine/render/Texture.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Scene.h"

#include <string>
#include <vector>

class LoadingScene : public engine::Layer {
public:
    // A plain scene holding a new loading layer, or nothing.
    static engine::Scene* createScene();
    static LoadingScene* create();

    static const std::vector<std::string>& imageList();
    // Loaded after the list: the pictures the chosen display options show (none by default).
    static std::vector<std::string> optionImages();
    // What the screen asks the texture cache for, in order (largest file first), one request a
    // picture it counts: a picture the sheet holds as a frame is asked for as the sheet's texture.
    static std::vector<std::string> requests();
    static constexpr const char* kSheet = "Huemind.plist";

    bool init() override;
    void onEnter() override;
    void loadingCallBack(engine::Texture* texture);

    int total() const { return _total; }
    int loaded() const { return _loaded; }

private:
    LoadingScene() = default;

    engine::Size _visibleSize;
    engine::Label* _loadingLabel = nullptr; // children of this layer
    engine::Label* _percentLabel = nullptr;
    int _total = 200;
    int _loaded = 0;
    engine::ProgressBar* _progressBar = nullptr;
};
