// A challenge run on the virtual clock: the countdown, the memorise and fill phases, the
// automatic and done checks, time-up, the give-up prompt, the score and the second pass.

#include "GameSettings.h"
#include "SpokenNames.h"
#include "StartScene.h"
#include "challenge_support.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;
using namespace challenge_support;
namespace settings = game_settings;

namespace {

// Plays challenge runs with taps and counted frames, 60 to the second, and checks what the scene,
// its timer bar and its dialog hold afterwards. Each test begins with startRun, which leaves the
// countdown up, or with startPlaying, which also runs the 240 countdown frames until the first bar
// exists. Times and best scores that a test wants stored are written before that call. From there
// fillRight, fillWrong and press drive the run, while shown, bar and dialog look their nodes up
// afresh at each call, because the figure changes and dialogs come and go.
std::string scoreText(const char* format, float value) {
    char text[128];
    std::snprintf(text, sizeof text, format, static_cast<double>(value));
    return text;
}

// Stops at the first piece of another colour. A figure without pieces would count as white, so the
// answer means something only for figures that have some.
bool allWhite(ShapeContainer* figure) {
    for (ShapeSprite* piece : figure->pieces())
        if (!(piece->getShapeColor() == kWhite))
            return false;
    return true;
}

// paletteTag gives -1 for a colour outside the palette, so one such piece fails the figure. The
// tests use this for the memorise phase, when the figure still shows its colours.
bool allInPalette(ShapeContainer* figure) {
    for (ShapeSprite* piece : figure->pieces())
        if (paletteTag(piece->getShapeColor()) < 0)
            return false;
    return true;
}

TEST_F(ChallengeTest, TheFirstEnteringBuildsTheRunAndPutsUpTheCountdown) {
    startRun();
    const auto& figures = scene->getFigures();
    // Pieces per figure, in playing order. The bar's length grows with this count, so the seconds
    // table in the last test follows the same order.
    const int pieces[] = {1, 1, 2, 2, 3, 3, 3, 4, 4, 4, 4, 4, 4, 5, 4, 5, 9, 5, 9, 9, 6, 8, 13};
    // Must stop the test on a mismatch, since the loop below indexes the table by figure.
    ASSERT_EQ(figures.size(), std::size(pieces));
    for (std::size_t i = 0; i < figures.size(); ++i) {
        EXPECT_EQ(figures[i]->pieces().size(), static_cast<std::size_t>(pieces[i]))
            << "figure " << i;
        EXPECT_EQ(figures[i]->getTouchMode(), ShapeContainer::TouchMode::ChallengePlay);
        EXPECT_EQ(figures[i]->getName(), ChanllegeTypeScene::kFigureName);
    }
    ReadyGo* overlay = nodes::childOfType<ReadyGo>(scene);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getLocalZOrder(), 1000);
    Node* picker = scene->getChildByName(ChanllegeTypeScene::kColorMenuName);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->getLocalZOrder(), 0);
    EXPECT_EQ(shown(), figures[0].get());
    EXPECT_TRUE(allInPalette(shown()));
    EXPECT_EQ(scene->getSelectedColor(), rand_game_color(0));
    EXPECT_EQ(bar(), nullptr);
    EXPECT_EQ(scene->getCurrentIndex(), 0);
    EXPECT_EQ(nodes::itemWithTag(scene, ChanllegeTypeScene::kTagDone)->getLocalZOrder(), 0);
    EXPECT_EQ(dynamic_cast<MenuItemSprite*>(nodes::itemWithTag(scene, ChanllegeTypeScene::kTagDone))
                  ->getSelectedImage()
                  ->getImageName(),
              "done_selected.png");
}

TEST_F(ChallengeTest, TheCountdownSwallowsEveryTouchThenStartsTheFirstBar) {
    startRun();
    ShapeContainer* figure = shown();
    // Three buttons and then a piece are tapped under the countdown. None may open a dialog,
    // change the selected colour, paint or leave the scene.
    for (int tag : {ChanllegeTypeScene::kTagDone, ChanllegeTypeScene::kTagBack, 122})
        press(tag);
    tapPiece(figure->pieces().front());
    constexpr int kTapFrames = 4 * 2; // each tap runs two frames
    // The four taps have used 8 frames, so this runs 240 - 1 - 8 = 231 and stops at frame 239, the
    // last one without a bar. The single frame further down is the 240th.
    frames(kCountdownFrames - 1 - kTapFrames);
    EXPECT_FALSE(figure->isFillStarted());
    EXPECT_EQ(figure->getPaintCount(), 0);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(scene->getSelectedColor(), rand_game_color(0));
    EXPECT_EQ(Director::instance().getRunningScene(), scene);
    EXPECT_EQ(bar(), nullptr);
    frames(1);
    ASSERT_NE(bar(), nullptr);
    EXPECT_EQ(nodes::childOfType<ReadyGo>(scene), nullptr);
    // The product is 2.5 and the bar drops the fraction.
    EXPECT_EQ(bar()->getTotalTime(), 2); // 1 piece x (0.5 + 2.0), with no stored times
    EXPECT_EQ(bar()->getScale(), 0.6f);
    EXPECT_FLOAT_EQ(bar()->getPosition().x, 960.0f / 6 + 20);
    EXPECT_FLOAT_EQ(bar()->getPosition().y, 640 - bar()->getContentSize().height * 0.6f);
}

TEST_F(ChallengeTest, TheMemorisePhaseEndsAfterOneIntervalWhateverThePieceCount) {
    settings::write(settings::kMemoriseTimeKey, 1.0f);
    settings::write(settings::kFillTimeKey, 2.0f);
    startPlaying();
    EXPECT_EQ(bar()->getTotalTime(), 3);
    ShapeContainer* figure = shown();
    // The memorise time of 1 s is 60 frames counted from the bar's appearance: after 59 the
    // colours still show, and the 60th turns the pieces white.
    frames(59);
    EXPECT_FALSE(figure->isFillStarted());
    EXPECT_TRUE(allInPalette(figure));
    frames(1);
    EXPECT_TRUE(figure->isFillStarted());
    EXPECT_TRUE(allWhite(figure));
    EXPECT_EQ(figure->getPaintCount(), 0);
}

TEST_F(ChallengeTest, AFirstTouchEndsTheMemorisePhaseAndPaintsNothing) {
    startPlaying();
    ShapeContainer* figure = shown();
    press(123);
    // This tap is used up by ending the phase, which is why the paint count stays 0. fillRight and
    // fillWrong make the same extra tap before they paint.
    tapPiece(figure->pieces().front());
    EXPECT_TRUE(figure->isFillStarted());
    EXPECT_TRUE(allWhite(figure));
    EXPECT_EQ(figure->getPaintCount(), 0);
    EXPECT_EQ(dialog(), nullptr);
    press(ChanllegeTypeScene::kTagDone); // a white figure declared done is wrong
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(bar()->getState(), TimerBar::TIMER_STATE_STOPPED);
}

TEST_F(ChallengeTest, DoneDuringTheMemorisePhaseDoesNothing) {
    startPlaying();
    press(ChanllegeTypeScene::kTagDone);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(shown()->isFillStarted());
}

// What a screen reader hears of a run (the page reads the same report): the end of the memorise
// time, then the dialog's verdict with its score, each once.
TEST_F(ChallengeTest, AScreenReaderHearsTheMemoriseEndAndTheVerdictWithItsScore) {
    spoken_names::install();
    settings::write(settings::kMemoriseTimeKey, 1.0f);
    settings::write(settings::kFillTimeKey, 2.0f);
    startPlaying();
    Director& director = Director::instance();
    // Reading the report uses it up, so a second call with nothing new gives an empty string. The
    // bar after each line lets one comparison check both the words and how many lines were said.
    auto heard = [&] {
        std::string text;
        for (const std::string& line :
             director.spoken().changes(director.getRunningScene(), director.keyFocus()).said)
            text += line + "|";
        return text;
    };
    // Also takes the opening words out of the report, so that the exact comparison after the
    // memorise phase sees the announcement alone.
    EXPECT_NE(heard().find("挑战模式"), std::string::npos);
    frames(60);
    EXPECT_EQ(heard(), "记忆时间到，开始填色|");
    EXPECT_EQ(heard(), "");
    fillRight();
    ASSERT_NE(dialog(), nullptr);
    frames(1);
    EXPECT_EQ(heard().find("过关"), std::string::npos) << "the panel pops in empty";
    // The dialog's words are expected only once its pop-in has run, so the verdict is looked for
    // after these 31 frames and not on the first one.
    frames(kPopInFrames);
    std::string dialogWords = heard();
    EXPECT_NE(dialogWords.find("过关"), std::string::npos) << dialogWords;
    EXPECT_NE(dialogWords.find(dialogText()), std::string::npos) << dialogWords;
    EXPECT_EQ(heard(), "");
    // The report is reached through the shared Director, so the test leaves an empty namer there
    // when it ends.
    director.spoken().setNamer({});
}

TEST_F(ChallengeTest, AFigureFilledRightOpensTheSuccessDialogAndNextScoresWhatItShowed) {
    startPlaying();
    fillRight();
    ASSERT_NE(dialog(), nullptr) << "no automatic success";
    EXPECT_EQ(bar()->getState(), TimerBar::TIMER_STATE_STOPPED);
    float left = bar()->getTimeLeft();
    EXPECT_GT(left, 0);
    // With 1.5 s left, for example, the score would be 6.0. The same value must then appear in the
    // dialog, the total and the stored best, which works because the bar stands still.
    float score = left * 4; // both times never stored: weight 4 + 0
    EXPECT_EQ(dialogText(), scoreText("本关得分：%.1f 分", score));
    nlohmann::json out;
    dialog()->describe(out);
    EXPECT_EQ(out["buttons"], nlohmann::json::array({130, 131}));
    frames(60); // the frozen bar keeps the score
    EXPECT_EQ(bar()->getTimeLeft(), left);
    pressDialogButton(ChanllegeTypeScene::kTagNext);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(scene->getTotalScore(), score);
    EXPECT_EQ(settings::read(settings::kBestScoreKey), score);
    EXPECT_EQ(scene->getCurrentIndex(), 1);
    EXPECT_EQ(shown(), scene->getFigures()[1].get());
    EXPECT_FALSE(shown()->isFillStarted());
    EXPECT_EQ(bar()->getState(), TimerBar::TIMER_STATE_RUNNING);
    EXPECT_EQ(bar()->getTotalTime(), 2);
}

TEST_F(ChallengeTest, RepaintingLaterIntoTheRightFigureAlsoSucceeds) {
    startPlaying();
    // The first figure has one piece, so this fills it completely but wrongly. Success has to come
    // from the later repaint.
    fillWrong();
    EXPECT_EQ(dialog(), nullptr) << "a wrong figure ended nothing by itself";
    ShapeSprite* piece = shown()->pieces().front();
    paint(piece, piece->getShapeOriColor());
    EXPECT_NE(dialog(), nullptr);
}

TEST_F(ChallengeTest, AgainReplaysTheSameFigureWithoutScoring) {
    // Far above what one figure can earn here (under 2 s left, times 4), so the run's total must
    // leave it alone.
    settings::write(settings::kBestScoreKey, 1000.0f);
    startPlaying();
    fillRight();
    pressDialogButton(ChanllegeTypeScene::kTagAgain);
    EXPECT_EQ(scene->getCurrentIndex(), 0);
    EXPECT_EQ(shown(), scene->getFigures()[0].get());
    EXPECT_FALSE(shown()->isFillStarted());
    EXPECT_EQ(scene->getTotalScore(), 0);
    EXPECT_EQ(bar()->getState(), TimerBar::TIMER_STATE_RUNNING);
    // One frame is about 0.017 s, leaving roughly 1.983, just inside the tolerance. A bar that had
    // kept its earlier time would fail.
    EXPECT_NEAR(bar()->getTimeLeft(), 2, 0.02); // one frame has run
    fillRight();
    pressDialogButton(ChanllegeTypeScene::kTagNext);
    EXPECT_GT(scene->getTotalScore(), 0);
    EXPECT_EQ(settings::read(settings::kBestScoreKey), 1000.0f)
        << "a lower total replaced the best";
}

TEST_F(ChallengeTest, DoneOnAWrongFigureEndsTheRunWithTheTotalAndTheBestScore) {
    settings::write(settings::kBestScoreKey, 77.25f);
    startPlaying();
    fillWrong();
    press(ChanllegeTypeScene::kTagDone);
    ASSERT_NE(dialog(), nullptr);
    // 77.25 is exact in binary and lies halfway, so printing one decimal rounds to the even digit,
    // 77.2. The stored value keeps its full precision, as the last check shows.
    EXPECT_EQ(dialogText(), "\n闯关总得分：0.0 分\n\n最高纪录：77.2 分");
    EXPECT_EQ(bar()->getState(), TimerBar::TIMER_STATE_STOPPED);
    pressDialogButton(ChanllegeTypeScene::kTagBackToMenu);
    frames(20);
    EXPECT_NE(dynamic_cast<StartScene*>(Director::instance().getRunningScene()), nullptr);
    EXPECT_EQ(settings::read(settings::kBestScoreKey), 77.25f);
}

TEST_F(ChallengeTest, TimeUpEndsTheRunOnce) {
    startPlaying();
    // 2 s are 120 frames. The checks stand at 118 and 122, two frames either side of the end.
    frames(118); // the 2 s bar is nearly used up
    EXPECT_EQ(dialog(), nullptr);
    frames(4);
    ASSERT_NE(dialog(), nullptr) << "no time-up";
    EXPECT_EQ(dialogText(), "\n闯关总得分：0.0 分\n\n最高纪录：0.0 分");
    EXPECT_EQ(bar()->getState(), TimerBar::TIMER_STATE_STOPPED);
    // Runs 5 s more and then counts the dialogs among the children, because dialog() returns a
    // single one and would hide a second time-up.
    frames(300);
    int dialogs = 0;
    for (auto& child : scene->getChildren())
        dialogs += dynamic_cast<PopupLayer*>(child.get()) != nullptr;
    EXPECT_EQ(dialogs, 1);
    pressDialogButton(ChanllegeTypeScene::kTagSettings);
    frames(20);
    EXPECT_EQ(Director::instance().getRunningScene()->typeName(), "HuemindSettingScene");
}

TEST_F(ChallengeTest, GiveUpPromptFreezesTheBarAndGoOnResumesIt) {
    settings::write(settings::kMemoriseTimeKey, 2.0f);
    startPlaying();
    frames(30);
    press(ChanllegeTypeScene::kTagBack); // while memorising
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getLabelTitle()->getString(), "提示");
    EXPECT_EQ(dialogText(), "你正在游戏挑战中，要放弃吗？");
    EXPECT_EQ(bar()->getState(), TimerBar::TIMER_STATE_PAUSED);
    EXPECT_TRUE(scene->isPaused());
    float frozen = bar()->getTimeLeft();
    // 10 s, longer than the whole 4 s bar, so a clock still running under the prompt could not go
    // unnoticed.
    frames(600);
    EXPECT_EQ(bar()->getTimeLeft(), frozen);
    EXPECT_FALSE(shown()->isFillStarted()) << "the memorise phase ran on under the prompt";
    pressDialogButton(ChanllegeTypeScene::kTagGoOn);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(scene->isPaused());
    EXPECT_EQ(bar()->getState(), TimerBar::TIMER_STATE_RUNNING);
    // About 30 frames of the 120 memorise frames passed before the prompt. These 60 bring the
    // count to some 90, still memorising, and the next 60 carry it past the end.
    frames(60);
    EXPECT_NEAR(bar()->getTimeLeft(), frozen - 1, 0.05);
    EXPECT_FALSE(shown()->isFillStarted());
    frames(60);
    EXPECT_TRUE(shown()->isFillStarted());

    press(ChanllegeTypeScene::kTagBack); // while filling
    pressDialogButton(ChanllegeTypeScene::kTagGiveUp);
    frames(20);
    EXPECT_NE(dynamic_cast<StartScene*>(Director::instance().getRunningScene()), nullptr);
}

TEST_F(ChallengeTest, AfterTheLastFigureTheFirstComesAgainAndItsNextResetsTheTotal) {
    settings::write(settings::kMemoriseTimeKey, 0.5f);
    settings::write(settings::kFillTimeKey, 2.0f);
    startPlaying();
    // Pieces times (0.5 + 2.0) with the fraction dropped: 3 pieces give 7.5 and so 7, 13 give 32.5
    // and so 32.
    const int seconds[] = {2,  2,  5,  5,  7,  7,  7,  10, 10, 10, 10, 10,
                           10, 12, 10, 12, 22, 12, 22, 22, 15, 20, 32};
    float expectedTotal = 0;
    for (int i = 0; i < 23; ++i) {
        ASSERT_EQ(scene->getCurrentIndex(), i);
        EXPECT_EQ(bar()->getTotalTime(), seconds[i]) << "figure " << i + 1;
        fillRight();
        ASSERT_NE(dialog(), nullptr) << "figure " << i + 1;
        // Read before Next, which puts up a new running bar. The weight is 5 here, against 4 when
        // no times are stored, although the bars are equally long. Adding up in floats, figure by
        // figure, lets the totals be compared exactly.
        expectedTotal += bar()->getTimeLeft() * 5;
        pressDialogButton(ChanllegeTypeScene::kTagNext);
        EXPECT_EQ(scene->getTotalScore(), expectedTotal) << "figure " << i + 1;
        EXPECT_EQ(settings::read(settings::kBestScoreKey), expectedTotal);
    }
    // The index counts on past the 23 figures instead of returning to 0, while the figure shown
    // wraps round to the first.
    EXPECT_EQ(scene->getCurrentIndex(), 23);
    EXPECT_EQ(shown(), scene->getFigures()[0].get());
    EXPECT_FALSE(shown()->isFillStarted());
    EXPECT_TRUE(allInPalette(shown()));
    fillRight();
    pressDialogButton(ChanllegeTypeScene::kTagNext);
    // The first Next of the second pass clears the total instead of adding this figure's score,
    // and the best score from the full pass stays.
    EXPECT_EQ(scene->getTotalScore(), 0.0f);
    EXPECT_EQ(settings::read(settings::kBestScoreKey), expectedTotal);
    EXPECT_EQ(scene->getCurrentIndex(), 24);
    nlohmann::json out;
    scene->describe(out);
    EXPECT_EQ(out["currentIndex"], 24);
    EXPECT_EQ(out["totalScore"], 0.0);
}

} // namespace
