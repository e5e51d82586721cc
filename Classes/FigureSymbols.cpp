#include "FigureSymbols.h"

#include "ShapeSprite.h"
#include "SymbolBadge.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace figure_symbols {

namespace {

// Badges above every piece; pieces take z-orders from 0 in figure order.
constexpr int kBadgeZOrder = 100000;
// Large enough to read at a glance, small enough not to hide the piece's colour.
constexpr float kLargestRadius = 28;
// The tap-point search samples every 2 units, so the region may end up to that much sooner.
constexpr float kSampleSpacing = 2;

} // namespace

std::optional<Placement> placement(const tap_point::Target& target) {
    // The clearance is a city-block distance: the circle inside that diamond is 1/sqrt(2) of it.
    float radius = (target.clearance - kSampleSpacing) / std::sqrt(2.0f);
    if (!(radius >= 1))
        return std::nullopt;
    return Placement{target.point, radius};
}

void attach(Node& figure, const std::vector<ShapeSprite*>& pieces) {
    Affine world = figure.nodeToWorldTransform();
    float scale = std::sqrt(std::fabs(world.a * world.d - world.b * world.c));
    if (!(scale > 0))
        return;
    for (ShapeSprite* piece : pieces) {
        if (piece->_symbolBadge)
            continue;
        std::optional<tap_point::Target> target = piece->tapTarget();
        std::optional<Placement> place;
        if (target)
            place = placement(*target);
        if (!place)
            continue; // a piece no touch reaches shows no symbol either
        float radius = std::min(place->radius, kLargestRadius * scale);
        SymbolBadge* badge = SymbolBadge::create(2 * radius / scale);
        if (!badge)
            continue;
        badge->setPosition(figure.convertToNodeSpace(place->centre));
        figure.addChild(badge, kBadgeZOrder);
        piece->_symbolBadge = badge;
        badge->showSymbol(color_symbols::symbolOfTint(piece->getColor()));
    }
}

} // namespace figure_symbols
