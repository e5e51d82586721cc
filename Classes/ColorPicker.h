#pragma once
// The column of five colour buttons at the left edge of a game screen. The owning scene keeps
// the menu (a child of the scene) and the selected colour; these functions build and update them.

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/ui/Menu.h"

#include <functional>

namespace color_picker {

constexpr int kFirstTag = 120; // red; 121 green, 122 blue, 123 yellow, 124 purple
constexpr int kLastTag = 124;

inline bool isColorTag(int tag) {
    return tag >= kFirstTag && tag <= kLastTag;
}

// The five buttons, red at the top, 15 units apart, centred at the left edge of the visible area.
engine::Menu* build(engine::Size visibleSize, engine::Vec2 visibleOrigin,
                    const std::function<void(engine::Ref*)>& onClick);

// Shows every button unselected, then the one carrying `tag` selected.
void showSelected(engine::Menu* menu, int tag);

// The palette entry of a colour button.
engine::Color4F colorByTag(int tag);

} // namespace color_picker
