#pragma once
// The outcome of one memory figure: the reference answer and the player's answer side by side,
// half size, with captions and a verdict. Both buttons return to the game scene.

#include "BaseScene.h"
#include "ShapeContainer.h"
#include "engine/ui/Menu.h"

class HuemindResultScene : public BaseScene {
public:
    static constexpr int kTagContinue = 100;

    static HuemindResultScene* create() { return createScene<HuemindResultScene>(); }
    bool init() override;
    void onEnter() override;
    void menuBackCallback(engine::Ref* sender);

    // The figure just played; it belongs to the game scene's catalogue, which outlives this scene.
    ShapeContainer* sourceContainer = nullptr;
    ShapeContainer* referenceContainer = nullptr; // children of this scene
    ShapeContainer* answerContainer = nullptr;
    engine::MenuItem* continueButton = nullptr; // a child's item; the captions keep clear of it
    engine::MenuItem* backButton = nullptr;     // a child's item; the verdict keeps clear of it
};
