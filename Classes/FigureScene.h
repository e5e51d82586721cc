#pragma once
// The base of the two game scenes: the pieces they make, the catalogue of figures they keep, the
// figure they show, and the colour picker whose selected colour paints the pieces. Each scene adds
// its own flow and buttons; every button of the scene calls menuOnItemClick.

#include "BaseScene.h"
#include "FigureCatalogue.h"
#include "ShapeContainer.h"
#include "engine/ui/Menu.h"

#include <string>
#include <vector>

class FigureScene : public BaseScene {
public:
    static constexpr int kTagDone = 100;
    static constexpr int kTagBack = 103;
    static constexpr const char* kFigureName = "CONTROLLER_NAME_SHAPECONTAINER";

    // A piece from a sprite-sheet frame at a position, painted with the selected colour.
    virtual ShapeSprite* createShapeSprite(const std::string& frameName, engine::Vec2 position);
    // Names a catalogue figure and appends it to the list.
    virtual void pushBackContainer(ShapeContainer* figure);

    void updateColorMenu(engine::Menu* menu, int tag);
    engine::Color4F getColorByTag(int tag) const;
    engine::Color4F getSelectedColor() const { return selectedColor; }

    // The one callback of the scene's buttons: a colour button selects its colour, any other
    // button goes to the scene.
    void menuOnItemClick(engine::Ref* sender);

    const engine::RefVector<ShapeContainer>& getFigures() const { return figures; }
    // Takes the figure on the screen off it; it stays in the list.
    void hideShapeContainer();

protected:
    FigureScene() = default;

    virtual void onButtonPressed(int tag) = 0;

    // Builds the figures of a catalogue around the centre of the visible area and appends them.
    void appendFigures(const std::vector<FigureDef>& definitions);
    // The colour picker at the left edge, red selected, added at z-order `z` (and named).
    void addColorMenu(int z, const char* name = nullptr);
    // Puts a figure on the screen in fresh colours.
    void showFigure(ShapeContainer* figure);

    engine::RefVector<ShapeContainer> figures;
    engine::Color4F selectedColor{};
    engine::Menu* colorMenu = nullptr; // a child of the scene
};
