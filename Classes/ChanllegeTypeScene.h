#pragma once
// Challenge mode: after a 3-2-1-Go countdown, a timed run through the 23 figures in order. Each
// figure shows its colours for the memorise time (or until the first touch) under a timer bar
// of pieces x (memorise + fill) seconds; a figure filled right scores the time left times the
// weight of the two times, a wrong one or a time-up ends the run.

#include "FigureScene.h"
#include "TimerBar.h"

#include <functional>

class PopupLayer;

class ChanllegeTypeScene : public FigureScene {
public:
    static constexpr int kCodeNextFigure = 102;
    static constexpr int kCodeSameFigure = 104;
    // Dialog buttons.
    static constexpr int kTagAgain = 130;
    static constexpr int kTagNext = 131;
    static constexpr int kTagBackToMenu = 132;
    static constexpr int kTagSettings = 133;
    static constexpr int kTagGiveUp = 134;
    static constexpr int kTagGoOn = 135;

    static constexpr const char* kColorMenuName = "CONTROLLER_NAME_COLOR_MENU";
    static constexpr const char* kTimerBarName = "TimerBar";

    static ChanllegeTypeScene* create() { return createScene<ChanllegeTypeScene>(); }
    bool init() override;
    void onEnter() override;

    // The figure catalogue.
    void initEasyGameData();
    void initHardGameData();
    void pushBackContainer(ShapeContainer* figure) override;
    ShapeSprite* createShapeSprite(const std::string& frameName, engine::Vec2 position) override;
    ShapeContainer* getShapeContainerByIndex(int index) const;

    // The flow from figure to figure.
    void loadShapeContainer(int code);
    void showShapeContainer();
    void initTimerBar(float seconds);
    void reSetTimerBar();
    void updateGameData(float dt);
    void readGo();
    void timeUp();
    void checkColorFilledState(ShapeContainer* figure, bool pieceRight);

    // The colour picker.
    void showColorMenu();

    // Scoring and the dialogs.
    float getCurrentScore(int index) const;
    // A dialog over the round: `writeText` fills it, then come its two buttons and its icon
    // (none: nullptr). False when the panel could not be made.
    bool showDialog(const std::function<void(PopupLayer&)>& writeText, int firstButton,
                    int secondButton, const char* icon);
    void showGoodResultPopupDlg();
    void showBadResultPopupDlg();
    void showPromptPopupDlg();
    void popButtonCallback(engine::Node* button);

    int getCurrentIndex() const { return currentIndex; }
    float getTotalScore() const { return totalScore; }
    TimerBar* getTimerBar() const { return timerBar; }

    void describe(nlohmann::json& out) const override;

protected:
    void onButtonPressed(int tag) override;

private:
    TimerBar* timerBar = nullptr; // a child of the scene, found again by its name
    bool needsData = true;
    int currentIndex = -1;
    float totalScore = 0.0f;
};
