#pragma once
// The keys by name, as scripts write them and the web page sends them: "back", "tab",
// "shift+tab", "left", "right", "up", "down", "pageup", "pagedown", "home", "end", "enter",
// "space", "1" to "5", "d".

#include "engine/input/Touch.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine::key_names {

std::optional<KeyCode> find(std::string_view name);
// Every name, comma-separated, for messages.
std::string list();

} // namespace engine::key_names
