#pragma once
// Challenge mode: after a 3-2-1-Go countdown, a timed run through the 23 figures in order. Each
// figure shows its colours for the memorise time (or until the first touch) under a timer bar
// of pieces x (memorise + fill) seconds; a figure filled right scores the time left times the
// weight of the two times, a wrong one or a time-up ends the run.

#include "BaseScene.h"
#include "FigureCatalogue.h"
#include "ShapeContainer.h"
#include "TimerBar.h"
#include "engine/ui/Menu.h"

#include <string>

class ChanllegeTypeScene : public BaseScene {
public:
    static constexpr int kTagDone = 100;
    static constexpr int kTagBack = 103;
    static constexpr int kCodeNextFigure = 102;
    static constexpr int kCodeSameFigure = 104;
    // Dialog buttons.
    static constexpr int kTagAgain = 130;
    static constexpr int kTagNext = 131;
    static constexpr int kTagBackToMenu = 132;
    static constexpr int kTagSettings = 133;
    static constexpr int kTagGiveUp = 134;
    static constexpr int kTagGoOn = 135;

    static constexpr const char* kFigureName = "CONTROLLER_NAME_SHAPECONTAINER";
    static constexpr const char* kColorMenuName = "CONTROLLER_NAME_COLOR_MENU";
    static constexpr const char* kTimerBarName = "TimerBar";

    static ChanllegeTypeScene* create() { return createScene<ChanllegeTypeScene>(); }
    bool init() override;
    void onEnter() override;

    // The figure catalogue.
    void initEasyGameData();
    void initHardGameData();
    void pushBackContainer(ShapeContainer* figure);
    ShapeSprite* createShapeSprite(const std::string& frameName, engine::Vec2 position);
    ShapeContainer* getShapeContainerByIndex(int index) const;

    // The flow from figure to figure.
    void loadShapeContainer(int code);
    void showShapeContainer();
    void hideShapeContainer();
    void initTimerBar(float seconds);
    void reSetTimerBar();
    void updateGameData(float dt);
    void readGo();
    void timeUp();
    void checkColorFilledState(ShapeContainer* figure, bool pieceRight);
    void menuOnItemClick(engine::Ref* sender);

    // The colour picker.
    void showColorMenu();
    void updateColorMenu(engine::Menu* menu, int tag);
    engine::Color4F getColorByTag(int tag) const;
    engine::Color4F getSelectedColor() const { return selectedColor; }

    // Scoring and the dialogs.
    float getCurrentScore(int index) const;
    void showGoodResultPopupDlg();
    void showBadResultPopupDlg();
    void showPromptPopupDlg();
    void popButtonCallback(engine::Node* button);

    int getCurrentIndex() const { return currentIndex; }
    float getTotalScore() const { return totalScore; }
    TimerBar* getTimerBar() const { return timerBar; }
    const engine::RefVector<ShapeContainer>& getFigures() const { return figures; }

    void describe(nlohmann::json& out) const override;

private:
    void appendFigures(const std::vector<FigureDef>& definitions);

    TimerBar* timerBar = nullptr; // a child of the scene, found again by its name
    bool needsData = true;
    engine::Color4F selectedColor{};
    engine::Menu* colorMenu = nullptr; // a child of the scene
    engine::RefVector<ShapeContainer> figures;
    int currentIndex = -1;
    float totalScore = 0.0f;
};
