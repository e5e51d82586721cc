/*
 * Keeps what the game scenes share: the list of figures, of which one is shown at a time, and the
 * selected colour. Pieces fetch that colour through a callback, and the menu changes it. Clicks
 * arrive in menuOnItemClick, which handles colour tags itself and leaves the others to
 * onButtonPressed.
 */
#include "FigureScene.h"

#include "ColorPicker.h"
#include "ColorSymbols.h"
#include "FigureBuilder.h"
#include "GameOptions.h"
#include "SpokenNames.h"
#include "TextTable.h"

#include <cstdio>

using namespace engine;

ShapeSprite* FigureScene::createShapeSprite(const std::string& frameName, Vec2 position) {
    ShapeSprite* piece = ShapeSprite::createSpriteWithFrame(frameName);
    if (!piece)
        return nullptr;
    piece->setPosition(position);
    // Asks for the colour when the piece needs it, so a new choice reaches existing pieces without
    // telling them.
    piece->_selectedColorCallback = [this] { return getSelectedColor(); };
    return piece;
}

void FigureScene::pushBackContainer(ShapeContainer* figure) {
    if (!figure)
        return;
    // The common name is how hideShapeContainer finds whichever figure is showing.
    figure->setName(kFigureName);
    figures.emplace_back(figure);
}

void FigureScene::appendFigures(const std::vector<FigureDef>& definitions) {
    // Goes through the virtual createShapeSprite, so a derived scene can add its own callbacks to
    // each piece.
    auto create = [this](const std::string& frame, Vec2 p) { return createShapeSprite(frame, p); };
    for (ShapeContainer* figure : buildFigures(definitions, visibleOrigin, visibleSize, create))
        pushBackContainer(figure);
}

void FigureScene::hideShapeContainer() {
    removeChildByName(kFigureName, true);
}

void FigureScene::showFigure(ShapeContainer* figure) {
    if (!figure)
        return;
    figure->updateAllShapesColor();
    addChild(figure, 0);
}

// The colour picker ---------------------------------------------------------------------------

void FigureScene::addColorMenu(int z, const char* name) {
    colorMenu = color_picker::build(visibleSize, visibleOrigin,
                                    [this](Ref* sender) { menuOnItemClick(sender); });
    // Runs before the null check so that red is the selected colour even without a menu.
    updateColorMenu(colorMenu, color_picker::kFirstTag);
    if (!colorMenu)
        return;
    if (name)
        colorMenu->setName(name);
    addChild(colorMenu, z);
}

// Sets the buttons' look and selectedColor together, so the two cannot disagree.
void FigureScene::updateColorMenu(Menu* menu, int tag) {
    color_picker::showSelected(menu, tag);
    selectedColor = getColorByTag(tag);
}

Color4F FigureScene::getColorByTag(int tag) const {
    return color_picker::colorByTag(tag);
}

void FigureScene::menuOnItemClick(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    if (!item)
        return;
    int tag = item->getTag();
    if (color_picker::isColorTag(tag)) {
        updateColorMenu(colorMenu, tag);
        char text[120];
        // selectedColor is already the new one here, so the name spoken is that of the button just
        // pressed. Text beyond 119 bytes is cut off.
        std::snprintf(
            text, sizeof text, spokenIn(SpokenId::Picked, game_options::language()),
            spoken_names::colourName(color_symbols::symbolOfColor(selectedColor)).c_str());
        spoken_names::say(text);
    } else
        onButtonPressed(tag);
}
