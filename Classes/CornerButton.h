#pragma once
// Image buttons alone in a menu of their own at the origin, placed in a corner of the visible
// area with a 10-unit margin: the back, done, continue and quit buttons of the screens.

#include "BaseScene.h"
#include "engine/ui/Menu.h"

#include <functional>

enum class Corner { TopRight, BottomRight, BottomLeft };

// Places `item` in `corner` (by its size times its scale) and adds its menu to `scene` at `z`.
// Does nothing when the item could not be made.
engine::MenuItem* placeInCorner(BaseScene& scene, engine::MenuItem* item, Corner corner, int z);
