/*
 * Builds the colour buttons and turns their tags back into palette colours. One index ties it
 * together: button i takes row i of the pictures, tag kFirstTag + i and the i-th digit key, and
 * colorByTag undoes the tag. The caller adds the menu to its scene and hands it back to
 * showSelected.
 */
#include "ColorPicker.h"

#include "GameOptions.h"
#include "GamePalette.h"
#include "MenuItemSwatch.h"

using namespace engine;

namespace color_picker {

Menu* build(Size visibleSize, Vec2 visibleOrigin, const std::function<void(Ref*)>& onClick) {
    static const char* const kImages[][2] = {
        {"menu_shape_red_normal.png", "menu_shape_red_selected.png"},
        {"menu_shape_green_normal.png", "menu_shape_green_selected.png"},
        {"menu_shape_blue_normal.png", "menu_shape_blue_selected.png"},
        {"menu_shape_yellow_normal.png", "menu_shape_yellow_selected.png"},
        {"menu_shape_purple_normal.png", "menu_shape_purple_selected.png"},
    };
    Menu* menu = Menu::create();
    float redWidth = 0;
    for (int i = 0; i < kPaletteSize; ++i) {
        // The cast gives both branches one pointer type, which the conditional operator needs.
        MenuItem* item = game_options::symbolsOn()
                             ? static_cast<MenuItem*>(
                                   MenuItemSwatch::create(i, kImages[i][0], kImages[i][1], onClick))
                             : MenuItemImage::create(kImages[i][0], kImages[i][1], "", onClick);
        // A missing button leaves the others' tags and keys unchanged, since those come from i.
        if (!item)
            continue;
        item->setTag(kFirstTag + i);
        item->setAccessKey(static_cast<KeyCode>(static_cast<int>(KeyCode::Digit1) + i));
        if (i == 0)
            redWidth = item->getContentSize().width;
        menu->addChild(item);
    }
    // Half the red button's width plus 10 leaves a margin of 10 units at the left edge.
    menu->setPosition(
        {visibleOrigin.x + redWidth / 2 + 10, visibleOrigin.y + visibleSize.height / 2});
    menu->alignItemsVerticallyWithPadding(15);
    return menu;
}

void showSelected(Menu* menu, int tag) {
    if (!menu)
        return;
    // All are cleared first, so a tag that matches no button leaves none selected.
    for (auto& child : menu->getChildren())
        if (auto* item = dynamic_cast<MenuItem*>(child.get()))
            item->unselected();
    for (auto& child : menu->getChildren())
        if (auto* item = dynamic_cast<MenuItem*>(child.get()); item && item->getTag() == tag)
            item->selected();
}

// Tag 122 gives palette index 2.
Color4F colorByTag(int tag) {
    return rand_game_color(tag - kFirstTag);
}

} // namespace color_picker
