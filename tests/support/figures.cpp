/*
 * Makes loose pieces and whole catalogue figures, and maps a colour back to its place in the
 * palette.
 */
#include "figures.h"

#include "GamePalette.h"

using namespace engine;

namespace figures {

ShapeSprite* plainPiece(const std::string& frame, Vec2 position) {
    ShapeSprite* piece = ShapeSprite::createSpriteWithFrame(frame);
    if (piece)
        piece->setPosition(position);
    return piece;
}

RefVector<ShapeContainer> buildAll(const PieceFactory& makePiece) {
    RefVector<ShapeContainer> all;
    // A figure whose build gives null is left out, so the list can be shorter than the catalogue
    // and its positions shift.
    for (const FigureDef* definition : allFigures())
        if (ShapeContainer* figure = buildFigure(*definition, {480, 320}, makePiece))
            all.emplace_back(figure);
    return all;
}

int paletteIndex(const Color4F& colour) {
    for (int i = 0; i < kPaletteSize; ++i)
        if (rand_game_color(i) == colour)
            return i;
    return -1;
}

} // namespace figures
