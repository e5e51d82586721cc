#pragma once
// Driving a challenge run through the real scene: finding its nodes and pressing its buttons
// and pieces with taps on the virtual clock.

#include "ChanllegeTypeScene.h"
#include "ColorPicker.h"
#include "GamePalette.h"
#include "PopupLayer.h"
#include "ReadyGo.h"
#include "TapPoint.h"
#include "figures.h"
#include "game_stage.h"
#include "nodes.h"

#include <string>

namespace challenge_support {

inline int paletteTag(const engine::Color4F& c) {
    int index = figures::paletteIndex(c);
    return index < 0 ? -1 : color_picker::kFirstTag + index;
}

class ChallengeTest : public GameTest {
protected:
    static constexpr int kCountdownFrames = 240; // "3", "2", "1", "Go!": the first bar at 4 s
    static constexpr int kPopInFrames = 31;      // a dialog's buttons appear after 0.5 s

    void startRun() {
        scene = ChanllegeTypeScene::create();
        ASSERT_NE(scene, nullptr);
        engine::Director::instance().runWithScene(scene);
    }
    void startPlaying() {
        startRun();
        frames(kCountdownFrames);
        ASSERT_NE(bar(), nullptr);
    }
    ShapeContainer* shown() const {
        return dynamic_cast<ShapeContainer*>(
            scene->getChildByName(ChanllegeTypeScene::kFigureName));
    }
    TimerBar* bar() const {
        return dynamic_cast<TimerBar*>(scene->getChildByName(ChanllegeTypeScene::kTimerBarName));
    }
    PopupLayer* dialog() const { return nodes::childOfType<PopupLayer>(scene); }
    std::string dialogText() const {
        PopupLayer* d = dialog();
        return d && d->getLabelContentText() ? d->getLabelContentText()->getString() : "";
    }
    // A button of the scene or of its dialog.
    void press(int tag) { ASSERT_TRUE(drive::pressButton(scene, tag)) << "no button " << tag; }
    void pressDialogButton(int tag) {
        frames(kPopInFrames);
        press(tag);
    }
    void tapPiece(ShapeSprite* piece) {
        auto point = piece->tapPoint();
        ASSERT_TRUE(point.has_value()) << piece->getName();
        tap(*point);
    }
    void paint(ShapeSprite* piece, const engine::Color4F& colour) {
        press(paletteTag(colour));
        tapPiece(piece);
    }
    // Ends the memorise phase with a tap, then paints every piece its own colour.
    void fillRight() {
        ShapeContainer* figure = shown();
        ASSERT_NE(figure, nullptr);
        if (!figure->isFillStarted())
            tapPiece(figure->pieces().front());
        for (ShapeSprite* piece : figure->pieces())
            paint(piece, piece->getShapeOriColor());
    }
    void fillWrong() {
        ShapeContainer* figure = shown();
        ASSERT_NE(figure, nullptr);
        if (!figure->isFillStarted())
            tapPiece(figure->pieces().front());
        ShapeSprite* piece = figure->pieces().front();
        int right = paletteTag(piece->getShapeOriColor());
        int wrong = right == color_picker::kLastTag ? color_picker::kFirstTag : right + 1;
        paint(piece, color_picker::colorByTag(wrong));
    }

    ChanllegeTypeScene* scene = nullptr;
};

} // namespace challenge_support
