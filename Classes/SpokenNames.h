#pragma once
// The game's words for a screen reader (engine/scene/Spoken.h): the screens' names, the buttons'
// labels, the pieces' places and colours, in the language the player has chosen.

#include "engine/scene/Node.h"

#include <string>

namespace spoken_names {

// Installs the namer on the current stage's director.
void install();
// The name of a node, "" for one without.
std::string of(const engine::Node& node);
// "blue" / "蓝色" for a palette colour's index, "blank" / "空白" for kNone.
std::string colourName(int paletteIndex);
// Queues an announcement on the current stage's director.
void say(const std::string& text);

} // namespace spoken_names
