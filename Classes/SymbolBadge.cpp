/*
 * Keeps at most one child, the picture of the current symbol, and replaces it when the symbol
 * changes.
 */
#include "SymbolBadge.h"

#include "engine/scene/Sprite.h"

#include <nlohmann/json.hpp>

using namespace engine;

SymbolBadge* SymbolBadge::create(float diameter) {
    return createAutoreleased(new SymbolBadge,
                              [&](SymbolBadge& badge) { return badge.initWithDiameter(diameter); });
}

bool SymbolBadge::initWithDiameter(float size) {
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (!Node::init() || !(size > 0))
        return false;
    diameter = size;
    setContentSize({size, size});
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void SymbolBadge::showSymbol(int next) {
    if (next == symbol)
        return;
    // Recorded before the picture loads, so getSymbol and describe report the symbol even if its
    // image is missing.
    symbol = next;
    removeAllChildren();
    if (symbol == color_symbols::kNone)
        return;
    Sprite* picture = Sprite::create(color_symbols::imageOf(symbol));
    if (!picture)
        return; // the sprite has logged the missing file; the piece simply shows no symbol
    float width = picture->getContentSize().width;
    // Fits the width only: a picture 200 wide on a badge of 50 gets 0.25, and its height follows
    // by the same factor.
    if (width > 0)
        picture->setScale(diameter / width);
    picture->setPosition({diameter / 2, diameter / 2});
    addChild(picture);
}

void SymbolBadge::describe(nlohmann::json& out) const {
    Node::describe(out);
    if (const char* name = color_symbols::nameOf(symbol))
        out["symbol"] = name;
    else
        out["symbol"] = nullptr;
}
