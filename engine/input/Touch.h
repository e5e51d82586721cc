#pragma once
// Touches, keys and the listeners that nodes hold. A listener belongs to a node and is offered
// events at the node's place in the scene graph, touches from the topmost drawn node down (the
// dispatch itself follows the graph: scene/EventDispatcher.h). This layer knows nodes by name only.

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

#include <functional>

namespace engine {

class Node;

struct Touch {
    int id = 0;
    Vec2 location; // design units, y up
    Vec2 startLocation;
    Vec2 previousLocation;
    Vec2 getLocation() const { return location; }
};

struct Event {
    Node* currentTarget = nullptr;
};

class TouchListener : public Ref {
public:
    static TouchListener* create();
    // Claims the touch when it returns true; only a claiming listener sees the rest of it.
    std::function<bool(Touch&, Event&)> onTouchBegan;
    std::function<void(Touch&, Event&)> onTouchMoved;
    std::function<void(Touch&, Event&)> onTouchEnded;
    std::function<void(Touch&, Event&)> onTouchCancelled;
    // A claimed touch that swallows is offered to no listener below.
    bool swallowTouches = false;
    bool enabled = true;
    Node* owner() const { return owner_; }

private:
    friend class Node;
    TouchListener() = default;
    Node* owner_ = nullptr;
};

// Back is the platform's back key; BackTab is Tab with Shift held.
enum class KeyCode {
    Unknown,
    Back,
    Enter,
    Space,
    Tab,
    BackTab,
    Left,
    Right,
    Up,
    Down,
    PageUp,
    PageDown,
    Home,
    End,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    D
};

class KeyListener : public Ref {
public:
    static KeyListener* create();
    std::function<void(KeyCode, Event&)> onKeyPressed;
    std::function<void(KeyCode, Event&)> onKeyReleased;
    bool enabled = true;
    Node* owner() const { return owner_; }

private:
    friend class Node;
    KeyListener() = default;
    Node* owner_ = nullptr;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

} // namespace engine
