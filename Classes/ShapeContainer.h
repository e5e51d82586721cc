#pragma once
// A figure: an ordered group of shape pieces that colours itself at random so that no piece
// shares its original colour with a piece of its neighbour list.

#include "ShapeSprite.h"
#include "engine/scene/Scene.h"

#include <initializer_list>
#include <vector>

class ShapeContainer : public engine::Layer {
public:
    static constexpr int kTouchModeMemoryPlay = 150;
    static constexpr int kTouchModeChallengePlay = 151;
    static constexpr int kTouchModeReview = 152;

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

    int _paintCount = 0;
    bool _fillStarted = false;
    int _touchMode = kTouchModeMemoryPlay;

protected:
    ShapeContainer() = default;
};
