#pragma once
// Memory mode: one figure of the chosen level in random colours; the first touch clears it, the
// player repaints it with the colour picker, and done shows the result screen.

#include "BaseScene.h"
#include "FigureCatalogue.h"
#include "ShapeContainer.h"
#include "engine/ui/Menu.h"

#include <string>

class HuemindGameScene : public BaseScene {
public:
    static constexpr int kTagDone = 100;
    static constexpr int kTagBack = 103;
    static constexpr const char* kFigureName = "CONTROLLER_NAME_SHAPECONTAINER";

    static HuemindGameScene* create() { return createScene<HuemindGameScene>(); }
    bool init() override;
    void onEnter() override;

    void setGameLevel(int level) { gameLevel = level; }
    int getGameLevel() const { return gameLevel; }

    ShapeSprite* createShapeSprite(const std::string& frameName, engine::Vec2 position);
    void initEasyGameData();
    void initHardGameData();
    void initDifficultGameData();

    void initColorMenu();
    void updateColorMenu(engine::Menu* menu, int tag);
    engine::Color4F getColorByTag(int tag) const;
    engine::Color4F getSelectedColor() const { return selectedColor; }

    void menuOnItemClick(engine::Ref* sender);

    const engine::RefVector<ShapeContainer>& figures() const { return shapeContainers; }
    void describe(nlohmann::json& out) const override;

private:
    void appendFigures(const std::vector<FigureDef>& definitions);

    bool needsData = true;
    int gameLevel = 1;
    engine::Color4F selectedColor{};
    engine::Menu* colorMenu = nullptr; // a child of the scene
    engine::RefVector<ShapeContainer> shapeContainers;
};
