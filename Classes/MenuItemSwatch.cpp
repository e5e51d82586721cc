#include "MenuItemSwatch.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

using namespace engine;

namespace {
// In the swatch's bottom-right corner, inside its colour and clear of its outline, of the selected
// look's ring and of the check mark in its middle.
constexpr float kBadgeDiameter = 25;
constexpr float kBadgeInset = 23; // from the right and bottom edges to the badge's centre
} // namespace

MenuItemSwatch* MenuItemSwatch::create(int paletteIndex, const std::string& normalImage,
                                       const std::string& selectedImage, Callback callback) {
    Sprite* normal = Sprite::create(normalImage);
    if (!normal) {
        logf("MenuItemSwatch: no button: its normal image '%s' is missing", normalImage.c_str());
        return nullptr;
    }
    Sprite* selected = Sprite::create(selectedImage); // none: the normal look stands in
    return createAutoreleased(new MenuItemSwatch, [&](MenuItemSwatch& item) {
        if (!item.initWithSprites(normal, selected, nullptr, callback))
            return false;
        item.badge = SymbolBadge::create(kBadgeDiameter);
        if (item.badge) {
            Size size = item.getContentSize();
            item.badge->setPosition({size.width - kBadgeInset, kBadgeInset});
            item.badge->showSymbol(paletteIndex);
            item.addChild(item.badge, 1);
        }
        return true;
    });
}

void MenuItemSwatch::describe(nlohmann::json& out) const {
    MenuItemSprite::describe(out);
    if (const char* name = color_symbols::nameOf(getSymbol()))
        out["symbol"] = name;
    else
        out["symbol"] = nullptr;
}
