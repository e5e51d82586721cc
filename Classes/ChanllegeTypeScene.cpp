/*
 * Runs a challenge round as a chain of callbacks. The first entry builds the figures and lays a
 * countdown over them; its end starts the timer bar and schedules the end of the memorise phase,
 * which blanks the figure and opens the filling. A correct last piece, the done button or the bar
 * running out then opens a dialog, and popButtonCallback turns the pressed tag into a retry, the
 * next figure or a change of scene. The steps share currentIndex, which keeps growing and is
 * wrapped only on lookup, and timerBar, which may be null.
 */
#include "ChanllegeTypeScene.h"

#include "CornerButton.h"
#include "GameOptions.h"
#include "GameSettings.h"
#include "GameText.h"
#include "Haptics.h"
#include "PopupLayer.h"
#include "ReadyGo.h"
#include "SceneMediator.h"
#include "SpokenNames.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <nlohmann/json.hpp>

using namespace engine;
namespace settings = game_settings;

namespace {
constexpr const char* kMemorisePhaseKey = "ChanllegeTypeScene.updateGameData";
constexpr int kReadyGoZOrder = 1000;
constexpr float kCountdownSeconds = 3;

struct DialogButton {
    int tag;
    const char *normal, *pressed;
};
constexpr DialogButton kDialogButtons[] = {
    {ChanllegeTypeScene::kTagAgain, "again.png", "again2.png"},
    {ChanllegeTypeScene::kTagNext, "nextgame.png", "nextgame2.png"},
    {ChanllegeTypeScene::kTagBackToMenu, "backmenu.png", "backmenu2.png"},
    {ChanllegeTypeScene::kTagSettings, "dlg_game_settings.png", "dlg_game_settings_selected.png"},
    {ChanllegeTypeScene::kTagGiveUp, "give_up.png", "give_up_selected.png"},
    {ChanllegeTypeScene::kTagGoOn, "go_on.png", "go_on_selected.png"},
};

// Looks the tag up in kDialogButtons; a tag without a row adds nothing, so a new dialog button
// needs a row there and a case in popButtonCallback.
void addDialogButton(PopupLayer& dialog, int tag) {
    for (const DialogButton& b : kDialogButtons)
        if (b.tag == tag)
            dialog.addButton(gameImage(b.normal), gameImage(b.pressed), "", tag);
}

// Half the screen, but never narrower than on a 3:2 screen: below that the prompt's line runs off
// the panel and the two buttons run into each other.
constexpr float kNarrowestDialogWidth = 960.0f / 2;

// At a visible height of 640, a width of 1280 gives a 640 x 320 panel, while a width of 800 gives
// 480 x 320 instead of 400 x 320.
Size dialogSize(Size visible) {
    return {std::max(visible.width / 2, kNarrowestDialogWidth), visible.height / 2};
}

} // namespace

bool ChanllegeTypeScene::init() {
    if (!BaseScene::init())
        return false;
    // Both buttons go through menuOnItemClick, which passes tags that are not colours on to
    // onButtonPressed.
    addDoneAndBackButtons(*this, kTagDone, kTagBack,
                          [this](Ref* sender) { menuOnItemClick(sender); });
    return true;
}

void ChanllegeTypeScene::onEnter() {
    BaseScene::onEnter();
    // A scene can be entered more than once; the flag keeps the catalogue from being appended
    // twice and the countdown from running again.
    if (needsData) {
        initEasyGameData();
        initHardGameData();
        needsData = false;
        if (ReadyGo* overlay = ReadyGo::createWithTotalTime(kCountdownSeconds)) {
            overlay->finishCallback = [this] { readGo(); };
            addChild(overlay, kReadyGoZOrder);
        }
    }
    showColorMenu();
    showShapeContainer();
}

// The catalogue ------------------------------------------------------------------------------

void ChanllegeTypeScene::initEasyGameData() {
    // The order of appending is the order of play: E1 to E11, H1 to H7, then D1 to D5 from
    // initHardGameData.
    appendFigures(easyFigures());
    appendFigures(hardFigures());
}

void ChanllegeTypeScene::initHardGameData() {
    appendFigures(difficultFigures());
}

// appendFigures hands each built figure to this override, so the touch mode is set before the
// figure joins the list.
void ChanllegeTypeScene::pushBackContainer(ShapeContainer* figure) {
    if (!figure)
        return;
    figure->setTouchMode(ShapeContainer::TouchMode::ChallengePlay);
    FigureScene::pushBackContainer(figure);
}

// The base gives the piece its colour source; this adds the report made after a fill. The callback
// captures the scene, so a piece must not report once the scene is gone.
ShapeSprite* ChanllegeTypeScene::createShapeSprite(const std::string& frameName, Vec2 position) {
    ShapeSprite* piece = FigureScene::createShapeSprite(frameName, position);
    if (!piece)
        return nullptr;
    piece->_filledStateCallback = [this](ShapeContainer* figure, bool right) {
        checkColorFilledState(figure, right);
    };
    return piece;
}

// Wraps the growing index onto the list, so the run starts over after the last figure: with 23
// figures, index 23 gives 0 and index -1 gives 22. An empty list gives nullptr, which callers must
// check.
ShapeContainer* ChanllegeTypeScene::getShapeContainerByIndex(int index) const {
    if (figures.empty())
        return nullptr;
    int count = static_cast<int>(figures.size());
    // A floor modulo: an index of -1 (no figure shown yet) must not read before the list.
    int i = ((index % count) + count) % count;
    return figures[static_cast<std::size_t>(i)].get();
}

// The flow -----------------------------------------------------------------------------------

void ChanllegeTypeScene::loadShapeContainer(int code) {
    // Any other code keeps the index and shows the same figure afresh.
    if (code == kCodeNextFigure)
        ++currentIndex;
    if (currentIndex >= 0)
        showShapeContainer();
}

// The old figure has to come off first: it is found by a name all figures share, and on a retry it
// is the very node that is added again.
void ChanllegeTypeScene::showShapeContainer() {
    hideShapeContainer();
    if (currentIndex == -1)
        currentIndex = 0;
    showFigure(getShapeContainerByIndex(currentIndex));
}

// Must follow loadShapeContainer, since the length comes from the figure at currentIndex: 4 pieces
// with 2 seconds to memorise and 3 to fill give 4 x (2 + 3) = 20 seconds.
void ChanllegeTypeScene::reSetTimerBar() {
    ShapeContainer* figure = getShapeContainerByIndex(currentIndex);
    if (!figure)
        return;
    int pieces = static_cast<int>(figure->pieces().size());
    float memorise = settings::effectiveTime(settings::read(settings::kMemoriseTimeKey),
                                             settings::kDefaultMemoriseTime);
    float fill =
        settings::effectiveTime(settings::read(settings::kFillTimeKey), settings::kDefaultFillTime);
    // Drops the memorise callback of the previous round, which could otherwise blank the new
    // figure too early.
    unscheduleAllCallbacks();
    initTimerBar(settings::countdownSeconds(pieces, memorise, fill));
    // The colours show for one memorise interval, however many pieces the figure has.
    schedule([this](float dt) { updateGameData(dt); }, memorise, kMemorisePhaseKey);
}

void ChanllegeTypeScene::initTimerBar(float seconds) {
    if (getChildByName(kTimerBarName))
        removeChildByName(kTimerBarName, true);
    // The member is overwritten at once because the bar it pointed to has just been removed. If
    // none can be made it stays null, and the round has no clock.
    timerBar = TimerBar::createWithTotalTime(seconds);
    if (!timerBar)
        return;
    timerBar->setScale(0.6f);
    // The content size does not include the scale, so the height is multiplied by the same 0.6 to
    // keep the bar below the top edge.
    timerBar->setPosition({visibleSize.width / 6 + 20,
                           visibleSize.height - timerBar->getContentSize().height * 0.6f});
    timerBar->timeUpCallback = [this] { timeUp(); };
    timerBar->setName(kTimerBarName);
    addChild(timerBar);
}

// Does nothing once filling has started, be it by the player's first touch or an earlier call, so
// colours already painted are not wiped.
void ChanllegeTypeScene::updateGameData(float) {
    ShapeContainer* figure = getShapeContainerByIndex(currentIndex);
    if (!figure || figure->isFillStarted())
        return;
    figure->clearAllShapesColor();
    figure->setFillStarted(true);
    spoken_names::say(spokenIn(SpokenId::PaintNow, game_options::language()));
}

// Called by the countdown's end, so that no memorise time is used up under the overlay.
void ChanllegeTypeScene::readGo() {
    reSetTimerBar();
}

void ChanllegeTypeScene::timeUp() {
    // Keeps the memorise callback from changing the figure behind the dialog.
    unscheduleAllCallbacks();
    showBadResultPopupDlg();
}

void ChanllegeTypeScene::checkColorFilledState(ShapeContainer* figure, bool) {
    if (!figure) {
        log("_parentContainer can not nil");
        return;
    }
    // The figure is judged as a whole, whatever the last piece was. When all is painted but
    // something is wrong nothing happens, and the player can go on until the time is up or done is
    // pressed.
    if (figure->getPaintCount() >= static_cast<int>(figure->pieces().size()) &&
        figure->isColorFilledRight())
        showGoodResultPopupDlg();
}

void ChanllegeTypeScene::onButtonPressed(int tag) {
    if (tag == kTagDone) {
        // Done has no effect during the countdown and the memorise phase.
        ShapeContainer* figure = getShapeContainerByIndex(currentIndex);
        if (!figure || !figure->isFillStarted())
            return;
        if (figure->isColorFilledRight())
            showGoodResultPopupDlg();
        else
            showBadResultPopupDlg();
    } else if (tag == kTagBack) {
        ShapeContainer* figure = getShapeContainerByIndex(currentIndex);
        // The running bar covers the memorise phase, when filling has not begun. During the first
        // countdown neither test holds, so back leaves without asking.
        bool playing = (figure && figure->isFillStarted()) ||
                       (timerBar && timerBar->getState() == TimerBar::TIMER_STATE_RUNNING);
        if (playing)
            showPromptPopupDlg();
        else
            SceneMediator::getInstance()->gotoStartScene();
    }
}

// The colour picker --------------------------------------------------------------------------

void ChanllegeTypeScene::showColorMenu() {
    addColorMenu(0, kColorMenuName);
}

// Scoring and the dialogs --------------------------------------------------------------------

float ChanllegeTypeScene::getCurrentScore(int) const {
    // The index plays no part: the score is read from the bar, so it must be taken before
    // reSetTimerBar replaces it. With 8 seconds left and a weight of 1.5 it is 12.
    if (figures.empty() || !timerBar)
        return 0;
    float weight = settings::scoreWeight(settings::read(settings::kMemoriseTimeKey),
                                         settings::read(settings::kFillTimeKey));
    return timerBar->getTimeLeft() * weight;
}

// The result tells callers whether there is a panel to answer; without one they leave the clock
// alone, as no button could start it again.
bool ChanllegeTypeScene::showDialog(const std::function<void(PopupLayer&)>& writeText,
                                    int firstButton, int secondButton, const char* icon) {
    PopupLayer* dialog = PopupLayer::create("background.png", dialogSize(visibleSize));
    if (!dialog)
        return false;
    writeText(*dialog);
    dialog->setCallbackFunc(this, &ChanllegeTypeScene::popButtonCallback);
    addDialogButton(*dialog, firstButton);
    addDialogButton(*dialog, secondButton);
    if (icon)
        dialog->addIcon(icon, 0);
    addChild(dialog);
    return true;
}

void ChanllegeTypeScene::showGoodResultPopupDlg() {
    haptics::verdict(true);
    auto score = [this](PopupLayer& dialog) {
        dialog.setContentText(gameText(TextId::LevelScore, getCurrentScore(currentIndex)), 20,
                              {0, 0, 0}, 50, 100);
    };
    // Frozen, so that the score the next button adds is the one shown.
    if (showDialog(score, kTagAgain, kTagNext, "success.png") && timerBar)
        timerBar->stop();
}

// The failed figure adds nothing to the total, and the best score needs no update here because
// each scoring press of next has already raised it.
void ChanllegeTypeScene::showBadResultPopupDlg() {
    haptics::verdict(false);
    auto scores = [this](PopupLayer& dialog) {
        std::string total = gameText(TextId::RunTotal, totalScore);
        std::string best = gameText(TextId::BestScore, settings::read(settings::kBestScoreKey));
        dialog.setContentText("\n" + total + "\n\n" + best, 20, {0, 0, 0}, 50, 100);
    };
    if (showDialog(scores, kTagBackToMenu, kTagSettings, "fail.png") && timerBar)
        timerBar->stop();
}

void ChanllegeTypeScene::showPromptPopupDlg() {
    auto prompt = [](PopupLayer& dialog) {
        dialog.setTitle(gameText(TextId::PromptTitle), 30, {255, 0, 0});
        dialog.setContentText(gameText(TextId::PromptBody), 25, {255, 0, 0}, 50, 100);
    };
    if (!showDialog(prompt, kTagGiveUp, kTagGoOn, nullptr))
        return;
    // Bar and scene are paused separately, and kTagGoOn has to resume both.
    if (timerBar)
        timerBar->pause();
    pause(); // suspends the end of the memorise phase too
}

void ChanllegeTypeScene::popButtonCallback(Node* button) {
    if (!button)
        return;
    switch (button->getTag()) {
    case kTagAgain:
        // The figure is shown before the clock is reset, here and for the next figure, because the
        // reset reads its piece count.
        loadShapeContainer(kCodeSameFigure);
        reSetTimerBar();
        break;
    case kTagNext: {
        // With 23 figures, index 23 opens the second pass and clears the total; index 0 fails the
        // first test and scores normally.
        int count = static_cast<int>(figures.size());
        // The first figure of a later pass starts the total again (and scores nothing).
        if (currentIndex > 0 && count > 0 && currentIndex % count == 0) {
            totalScore = 0.0f;
        } else {
            totalScore += getCurrentScore(currentIndex);
            // Stored after each scored figure, so leaving in the middle of a run does not lose its
            // best score.
            settings::raiseBestScore(totalScore);
        }
        loadShapeContainer(kCodeNextFigure);
        reSetTimerBar();
        break;
    }
    case kTagBackToMenu:
    case kTagGiveUp:
        SceneMediator::getInstance()->gotoStartScene();
        break;
    case kTagSettings:
        SceneMediator::getInstance()->gotoHuemindSettingScene();
        break;
    case kTagGoOn:
        if (timerBar)
            timerBar->resume();
        resume();
        break;
    default:
        break;
    }
}

void ChanllegeTypeScene::describe(nlohmann::json& out) const {
    BaseScene::describe(out);
    // Written unwrapped: 23 or more on a second pass, and -1 before any figure was shown.
    out["currentIndex"] = currentIndex;
    out["totalScore"] = totalScore;
}
