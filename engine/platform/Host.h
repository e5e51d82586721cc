#pragma once
// What the frame loop needs from a platform beyond engine::Platform: its events, as plain data.
// Desktop and headless hosts implement it; no platform type leaks past it.

#include "engine/app/Application.h"
#include "engine/input/Touch.h"

#include <vector>

namespace engine {

struct HostEvent {
    enum class Kind { Touch, Key, Background, Foreground, Resize, Quit };
    Kind kind = Kind::Quit;
    TouchPhase phase = TouchPhase::Began; // Touch
    float x = 0, y = 0;                   // Touch: surface pixels, y down
    KeyCode key = KeyCode::Unknown;       // Key
    bool pressed = false;                 // Key
    int width = 0, height = 0;            // Resize: the new pixel size
};

class Host : public Platform {
public:
    // Appends what happened since the last call, oldest first.
    virtual void pollEvents(std::vector<HostEvent>& out) = 0;
    // The surface's size in physical pixels.
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;
};

} // namespace engine
