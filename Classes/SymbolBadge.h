#pragma once
// A colour's symbol over a piece or a swatch: the symbol's picture scaled to a diameter and
// centred on the badge's position. It has no touch listener, so it never takes a touch from what
// lies below it.

#include "ColorSymbols.h"
#include "engine/scene/Node.h"

class SymbolBadge : public engine::Node {
public:
    static SymbolBadge* create(float diameter);

    // Shows that symbol; color_symbols::kNone shows nothing.
    void showSymbol(int symbol);
    int getSymbol() const { return symbol; }
    float getDiameter() const { return diameter; }

    // Adds "symbol": its name, or null when it shows none.
    void describe(nlohmann::json& out) const override;

protected:
    SymbolBadge() = default;

private:
    bool initWithDiameter(float diameter);

    float diameter = 0;
    int symbol = color_symbols::kNone;
};
