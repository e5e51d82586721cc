#pragma once
// A colour picker button that carries its colour's symbol in its bottom-right corner, clear of
// the selection's check mark: the picker's button while the colour symbols are on. Its dump names
// the symbol.

#include "SymbolBadge.h"
#include "engine/ui/Menu.h"

class MenuItemSwatch : public engine::MenuItemSprite {
public:
    // The button of palette entry `paletteIndex` from its normal and selected pictures; nothing
    // when the normal picture is missing.
    static MenuItemSwatch* create(int paletteIndex, const std::string& normalImage,
                                  const std::string& selectedImage, Callback callback);

    int getSymbol() const { return badge ? badge->getSymbol() : color_symbols::kNone; }
    void describe(nlohmann::json& out) const override;

protected:
    MenuItemSwatch() = default;

private:
    SymbolBadge* badge = nullptr; // a child
};
