#pragma once
// Image buttons alone in a menu of their own at the origin, placed in a corner of the visible
// area with a 10-unit margin: the back, done, continue and quit buttons of the screens.

#include "BaseScene.h"
#include "engine/ui/Menu.h"

#include <functional>
#include <initializer_list>

enum class Corner { TopRight, BottomRight, BottomLeft };

// Places `item` in `corner` (by its size times its scale) and adds its menu to `scene` at `z`.
// Does nothing when the item could not be made.
engine::MenuItem* placeInCorner(BaseScene& scene, engine::MenuItem* item, Corner corner, int z);

// The back arrow in the top-right corner of the screens that leave through it.
engine::MenuItem* addBackButton(BaseScene& scene, engine::MenuItem::Callback onClick, int z);

// A game scene's done button (bottom right) and back button (top right), at z-order 0.
void addDoneAndBackButtons(BaseScene& scene, int doneTag, int backTag,
                           engine::MenuItem::Callback onClick);

// A column of image buttons (the game's pictures for the current language), each `scale`d, 40
// units apart, centred in one menu the size of the design, added to `scene` at z-order 0.
struct ColumnButton {
    const char* normal;
    const char* pressed;
    int tag;
};
engine::Menu* addButtonColumn(BaseScene& scene, std::initializer_list<ColumnButton> buttons,
                              float scale, const engine::MenuItem::Callback& onClick);

// A button from image files (normal, pressed, disabled) carrying a tag.
engine::MenuItem* taggedButton(const char* normal, const char* pressed, const char* disabled,
                               int tag, engine::MenuItem::Callback onClick);
