#pragma once
// Driving a challenge run through the real scene: finding its nodes and pressing its buttons
// and pieces with touches on the virtual clock.

#include "ChanllegeTypeScene.h"
#include "ColorPicker.h"
#include "GamePalette.h"
#include "PopupLayer.h"
#include "ReadyGo.h"
#include "game_fixture.h"

#include <string>

namespace challenge_support {

inline engine::MenuItem* itemWithTag(engine::Node* root, int tag) {
    if (auto* item = dynamic_cast<engine::MenuItem*>(root); item && item->getTag() == tag)
        return item;
    for (auto& child : root->getChildren())
        if (engine::MenuItem* found = itemWithTag(child.get(), tag))
            return found;
    return nullptr;
}

inline engine::Vec2 worldCentre(engine::Node* node) {
    engine::Size s = node->getContentSize();
    return node->convertToWorldSpace({s.width / 2, s.height / 2});
}

inline int paletteTag(const engine::Color4F& c) {
    for (int i = 0; i < kPaletteSize; ++i)
        if (rand_game_color(i) == c)
            return color_picker::kFirstTag + i;
    return -1;
}

template <class T> T* childOfType(engine::Node* parent) {
    for (auto& child : parent->getChildren())
        if (auto* found = dynamic_cast<T*>(child.get()))
            return found;
    return nullptr;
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
    PopupLayer* dialog() const { return childOfType<PopupLayer>(scene); }
    std::string dialogText() const {
        PopupLayer* d = dialog();
        return d && d->getLabelContentText() ? d->getLabelContentText()->getString() : "";
    }
    // A button of the scene or of its dialog, by a touch on its centre.
    void press(int tag) {
        engine::MenuItem* item = itemWithTag(scene, tag);
        ASSERT_NE(item, nullptr) << "no button with tag " << tag;
        tap(worldCentre(item));
    }
    void pressDialogButton(int tag) {
        frames(kPopInFrames);
        press(tag);
    }
    void touchPiece(ShapeSprite* piece) {
        auto point = piece->tapPoint();
        ASSERT_TRUE(point.has_value()) << piece->getName();
        tap(*point);
    }
    void paint(ShapeSprite* piece, const engine::Color4F& colour) {
        press(paletteTag(colour));
        touchPiece(piece);
    }
    // Ends the memorise phase with a touch, then paints every piece its own colour.
    void fillRight() {
        ShapeContainer* figure = shown();
        ASSERT_NE(figure, nullptr);
        if (!figure->_fillStarted)
            touchPiece(figure->pieces().front());
        for (ShapeSprite* piece : figure->pieces())
            paint(piece, piece->getShapeOriColor());
    }
    void fillWrong() {
        ShapeContainer* figure = shown();
        ASSERT_NE(figure, nullptr);
        if (!figure->_fillStarted)
            touchPiece(figure->pieces().front());
        ShapeSprite* piece = figure->pieces().front();
        int right = paletteTag(piece->getShapeOriColor());
        int wrong = right == color_picker::kLastTag ? color_picker::kFirstTag : right + 1;
        paint(piece, color_picker::colorByTag(wrong));
    }

    ChanllegeTypeScene* scene = nullptr;
};

} // namespace challenge_support
