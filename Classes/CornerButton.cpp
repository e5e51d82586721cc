/*
 * Makes image buttons and attaches them to a scene. The corner helpers create an item and pass it,
 * even when null, to placeInCorner, which wraps it in a menu of its own; a column shares one menu
 * instead. Buttons given the same callback are told apart by their tags.
 */
#include "CornerButton.h"

#include "GameText.h"

using namespace engine;

MenuItem* placeInCorner(BaseScene& scene, MenuItem* item, Corner corner, int z) {
    if (!item)
        return nullptr;
    Size s = item->getContentSize();
    // Positions refer to the item's centre, hence half the scaled size: 100 wide at scale 0.5 in a
    // 960 wide area at origin 0 puts a right-hand button at x = 960 - 25 - 10 = 925.
    float halfW = s.width * item->getScaleX() / 2, halfH = s.height * item->getScaleY() / 2;
    Vec2 o = scene.visibleOrigin;
    Size v = scene.visibleSize;
    switch (corner) {
    case Corner::TopRight:
        item->setPosition({o.x + v.width - halfW - 10, o.y + v.height - halfH - 10});
        break;
    case Corner::BottomRight:
        item->setPosition({o.x + v.width - halfW - 10, o.y + halfH + 10});
        break;
    case Corner::BottomLeft:
        item->setPosition({o.x + halfW + 10, o.y + halfH + 10});
        break;
    }
    Menu* menu = Menu::createWithItems({item});
    // With the menu at the origin, the item's position is also its position in the scene.
    menu->setPosition({0, 0});
    scene.addChild(menu, z);
    return item;
}

MenuItem* addBackButton(BaseScene& scene, MenuItem::Callback onClick, int z) {
    return placeInCorner(
        scene, MenuItemImage::create("back.png", "back_selected.png", "", std::move(onClick)),
        Corner::TopRight, z);
}

MenuItem* taggedButton(const char* normal, const char* pressed, const char* disabled, int tag,
                       MenuItem::Callback onClick) {
    MenuItem* item = MenuItemImage::create(normal, pressed, disabled, std::move(onClick));
    if (item)
        item->setTag(tag);
    return item;
}

void addDoneAndBackButtons(BaseScene& scene, int doneTag, int backTag, MenuItem::Callback onClick) {
    // The strings stay in locals because taggedButton takes bare pointers into them. The normal
    // picture also serves as the disabled one.
    std::string done = gameImage("done.png"), pressed = gameImage("done_selected.png");
    // The callback is copied here, not moved, because the back button needs it too.
    MenuItem* doneButton = placeInCorner(
        scene, taggedButton(done.c_str(), pressed.c_str(), done.c_str(), doneTag, onClick),
        Corner::BottomRight, 0);
    if (doneButton)
        doneButton->setAccessKey(KeyCode::D);
    placeInCorner(
        scene, taggedButton("back.png", "back_selected.png", "back_selected.png", backTag, onClick),
        Corner::TopRight, 0);
}

Menu* addButtonColumn(BaseScene& scene, std::initializer_list<ColumnButton> buttons, float scale,
                      const MenuItem::Callback& onClick) {
    Menu* menu = Menu::create();
    for (const ColumnButton& b : buttons) {
        auto* item = MenuItemImage::create(gameImage(b.normal), gameImage(b.pressed), "", onClick);
        // A button that cannot be made is left out, and the rest close up.
        if (!item)
            continue;
        if (scale != 1)
            item->setScale(scale);
        item->setTag(b.tag);
        menu->addChild(item);
    }
    Size menuSize = menu->getContentSize();
    menu->setPosition({menuSize.width / 2, menuSize.height / 2});
    // Aligned only now, when all items are in the menu and scaled.
    menu->alignItemsVerticallyWithPadding(40);
    scene.addChild(menu, 0);
    return menu;
}
