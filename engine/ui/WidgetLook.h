#pragma once
// A widget's look from an image file, where a look may be left out.

#include "engine/scene/Sprite.h"

#include <string>

namespace engine::widget_look {

// None for an empty name, and none with a log line ("<widget>: <role> image '<file>' is missing")
// for a file that cannot be loaded; the widget puts another look in its place.
Sprite* load(const std::string& file, const char* widget, const char* role);

} // namespace engine::widget_look
