#pragma once
// A figure: an ordered group of shape pieces that colours itself at random so that no piece
// shares its original colour with a piece of its neighbour list.

#include "ShapeSprite.h"
#include "engine/input/Touch.h"
#include "engine/scene/Scene.h"

#include <initializer_list>
#include <vector>

class ShapeContainer : public engine::Layer {
public:
    // What a touch on a piece does; the values are the ones dumps show.
    enum class TouchMode { MemoryPlay = 150, ChallengePlay = 151, Review = 152 };

    // The pieces up to the first null, coloured at once and laid out in that order.
    static ShapeContainer* createWithItems(std::initializer_list<ShapeSprite*> pieces);
    // The same for a list built at run time (the catalogue builders); a null ends it too.
    static ShapeContainer* createWithPieces(const std::vector<ShapeSprite*>& pieces);
    // A display copy of `source`: the same images, places and colours, without neighbours,
    // callbacks or the source's touch state.
    static ShapeContainer* createWithContainer(ShapeContainer* source);

    // One colouring pass over `pieces` in their order.
    static const std::vector<ShapeSprite*>&
    fitColorsOfShapes(const std::vector<ShapeSprite*>& pieces);
    // One colouring step for one piece; false when no colour is left for it.
    static bool calculateColor(ShapeSprite* piece);

    bool initWithArray(const std::vector<ShapeSprite*>& pieces);
    void updateAllShapesColor();
    void clearAllShapesColor();
    bool isColorFilledRight() const;
    void showWithOriColor();
    // The figure's pieces in figure order.
    std::vector<ShapeSprite*> pieces() const;

    // With the colour symbols on, gives each piece its symbol badge once the figure is placed.
    void onEnter() override;
    void describe(nlohmann::json& out) const override;

    TouchMode getTouchMode() const { return _touchMode; }
    void setTouchMode(TouchMode mode) { _touchMode = mode; }
    // Whether the player paints now: before that, a touch on a piece only whitens the figure.
    bool isFillStarted() const { return _fillStarted; }
    void setFillStarted(bool started) { _fillStarted = started; }
    // The pieces painted since the figure was made, repaints included.
    int getPaintCount() const { return _paintCount; }

    // The touch rule's figure half, for a touch inside `piece`'s box or, with no touch, a key press
    // on the focused piece: in play before the fill starts it starts it and whitens the figure; in
    // review it takes the touch and does nothing; otherwise a touch must land on the piece's drawn
    // pixels, and the piece takes the picked colour. True when the touch is taken.
    bool pieceTouched(ShapeSprite& piece, const engine::Touch* touch);

protected:
    ShapeContainer() = default;

private:
    int _paintCount = 0;
    bool _fillStarted = false;
    TouchMode _touchMode = TouchMode::MemoryPlay;
};
