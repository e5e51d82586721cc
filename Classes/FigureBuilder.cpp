/*
 * Turns figure definitions into containers. Each piece is made by the caller's factory and placed
 * by placePiece, then the pieces are linked to their neighbours, and last the container is created
 * from them. One failed piece drops its whole figure, while buildFigures carries on with the rest
 * in order.
 */
#include "FigureBuilder.h"

#include "engine/core/Log.h"

using namespace engine;

ShapeContainer* buildFigure(const FigureDef& definition, Vec2 centre,
                            const PieceFactory& makePiece) {
    std::vector<ShapeSprite*> pieces;
    RefVector<ShapeSprite> held; // the pieces stay alive until the figure holds them
    for (const PieceDef& def : definition.pieces) {
        ShapeSprite* piece = makePiece(def.frame, centre);
        if (!piece) {
            logf("figure %s: piece '%s' cannot be made; figure left out", definition.id, def.frame);
            return nullptr;
        }
        // Read as the unscaled frame size, which the offset rules in placePiece are written for.
        Size size = piece->getContentSize();
        PiecePlacement placement = placePiece(def, size.width, size.height);
        piece->setScaleX(placement.scaleX);
        piece->setScaleY(placement.scaleY);
        piece->setRotation(placement.rotation);
        piece->setPosition({centre.x + placement.offset.x, centre.y + placement.offset.y});
        pieces.push_back(piece);
        held.emplace_back(piece);
    }
    // Linking waits for a second pass because a list may name a later piece, as piece 2 of H2
    // names piece 3.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::vector<int>& differs = definition.pieces[i].differsFrom;
        if (differs.empty())
            continue;
        // Numbers in the lists count from 1, so 3 means index 2. A number outside the figure makes
        // at throw.
        for (int number : differs)
            pieces[i]->addTopologyObject(
                {pieces.at(static_cast<std::size_t>(number - 1)), nullptr});
    }
    return ShapeContainer::createWithPieces(pieces);
}

std::vector<ShapeContainer*> buildFigures(const std::vector<FigureDef>& definitions,
                                          Vec2 visibleOrigin, Size visibleSize,
                                          const PieceFactory& makePiece) {
    Vec2 centre{visibleOrigin.x + visibleSize.width / 2, visibleOrigin.y + visibleSize.height / 2};
    std::vector<ShapeContainer*> figures;
    for (const FigureDef& definition : definitions)
        if (ShapeContainer* figure = buildFigure(definition, centre, makePiece))
            figures.push_back(figure);
    return figures;
}
