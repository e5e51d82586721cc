/*
 * Gives back a sprite or null, and logs only a failed load, because an empty name is a legitimate
 * omission.
 */
#include "engine/ui/WidgetLook.h"

#include "engine/core/Log.h"

namespace engine::widget_look {

Sprite* load(const std::string& file, const char* widget, const char* role) {
    if (file.empty())
        return nullptr;
    Sprite* sprite = Sprite::create(file);
    if (!sprite)
        logf("%s: %s image '%s' is missing", widget, role, file.c_str());
    return sprite;
}

} // namespace engine::widget_look
