#include "FigureSymbols.h"

#include "ShapeContainer.h"
#include "SymbolBadge.h"

#include <cmath>

using namespace engine;

namespace figure_symbols {

namespace {

// Badges above every piece; pieces take z-orders from 0 in figure order.
constexpr int kBadgeZOrder = 100000;
// Large enough to read at a glance, small enough not to hide the piece's colour.
constexpr float kLargestRadius = 28;
constexpr int kRingPoints = 36;

// Whether a touch at `world` would reach `piece`: its frame is opaque there and no piece drawn
// above it in the figure is.
bool owns(const ShapeSprite& piece, const std::vector<ShapeSprite*>& above, Vec2 world) {
    if (piece.frameAlphaAt(world) == 0)
        return false;
    for (const ShapeSprite* other : above)
        if (other->frameAlphaAt(world) > 0)
            return false;
    return true;
}

std::vector<ShapeSprite*> piecesAbove(const ShapeSprite& piece) {
    std::vector<ShapeSprite*> above;
    auto* figure = dynamic_cast<ShapeContainer*>(piece.getParent());
    if (!figure)
        return above;
    bool after = false;
    for (ShapeSprite* other : figure->pieces()) {
        if (other == &piece)
            after = true;
        else if (after)
            above.push_back(other);
    }
    return above;
}

} // namespace

float clearance(const ShapeSprite& piece, float limit) {
    std::optional<Vec2> centre = piece.tapPoint();
    if (!centre)
        return 0;
    std::vector<ShapeSprite*> above = piecesAbove(piece);
    // Rings one unit apart: the first ring with a point outside the region bounds the circle.
    for (float r = 1; r <= limit; r += 1)
        for (int k = 0; k < kRingPoints; ++k) {
            float a = static_cast<float>(2 * M_PI * k / kRingPoints);
            Vec2 p{centre->x + r * std::cos(a), centre->y + r * std::sin(a)};
            if (!owns(piece, above, p))
                return r - 1;
        }
    return limit;
}

void attach(ShapeContainer& figure) {
    Affine world = figure.nodeToWorldTransform();
    float scale = std::sqrt(std::fabs(world.a * world.d - world.b * world.c));
    if (!(scale > 0))
        return;
    for (ShapeSprite* piece : figure.pieces()) {
        if (piece->_symbolBadge)
            continue;
        std::optional<Vec2> tap = piece->tapPoint();
        float radius = clearance(*piece, kLargestRadius * scale);
        if (!tap || radius < 1)
            continue; // a piece no touch reaches shows no symbol either
        SymbolBadge* badge = SymbolBadge::create(2 * radius / scale);
        if (!badge)
            continue;
        badge->setPosition(figure.convertToNodeSpace(*tap));
        figure.addChild(badge, kBadgeZOrder);
        piece->_symbolBadge = badge;
        refresh(*piece);
    }
}

void refresh(ShapeSprite& piece) {
    if (piece._symbolBadge)
        piece._symbolBadge->showSymbol(color_symbols::symbolOfTint(piece.getColor()));
}

} // namespace figure_symbols
