#pragma once
// Memory mode: one figure of the chosen level in random colours; the first touch clears it, the
// player repaints it with the colour picker, and done shows the result screen.

#include "FigureScene.h"

class HuemindGameScene : public FigureScene {
public:
    static HuemindGameScene* create() { return createScene<HuemindGameScene>(); }
    bool init() override;
    void onEnter() override;

    void setGameLevel(int level) { gameLevel = level; }
    int getGameLevel() const { return gameLevel; }

    void initEasyGameData();
    void initHardGameData();
    void initDifficultGameData();

    void initColorMenu();

    void describe(nlohmann::json& out) const override;

protected:
    void onButtonPressed(int tag) override;

private:
    bool needsData = true;
    int gameLevel = 1;
};
