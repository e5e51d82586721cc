#pragma once
// One line of a script, parsed into plain data. Parsing has no side effects, so a bad line is
// reported before anything of it runs.

#include "engine/core/Geometry.h"
#include "engine/input/Touch.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct ScriptCommand {
    enum class Kind {
        Frames,
        Tap,
        Down,
        Move,
        Up,
        Key,
        Background,
        Foreground,
        Dump,
        Shot,
        Resize,
        Quit
    };
    Kind kind = Kind::Quit;
    long long frames = 0;           // Frames (`wait S` becomes round(S * 60) frames)
    Vec2 point;                     // Tap, Down, Move, Up: design units, origin bottom left, y up
    std::string file;               // Shot
    int width = 0, height = 0;      // Resize: the surface's new size in pixels
    KeyCode key = KeyCode::Unknown; // Key
};

struct ScriptLine {
    std::optional<ScriptCommand> command; // empty for blank and comment lines, and on error
    std::string error;                    // why the line is malformed; empty when it is fine
};

// `wait S` counts game time at this rate, whatever interval the game sets.
constexpr double kScriptFramesPerSecond = 60;

ScriptLine parseScriptLine(std::string_view line);

// The start of a line or word for a message, with its length when it was cut.
std::string scriptExcerpt(std::string_view text);

} // namespace engine
