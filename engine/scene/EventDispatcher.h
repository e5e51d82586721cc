#pragma once
// Delivers touches and keys to the listeners that the nodes of a scene hold: a new touch goes to
// the topmost drawn listener first, and only those that claim it hear how it goes on.

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/input/Touch.h"

#include <vector>

namespace engine {

class EventDispatcher {
public:
    void dispatchTouch(Node* scene, TouchPhase phase, Vec2 location);
    void dispatchKey(Node* scene, KeyCode key, bool pressed);
    // Cancels the touch in progress (the scene is changing).
    void cancelTouch();

private:
    void startTouch(Vec2 location);
    void offerNewTouch(Node* scene);
    void continueTouch(TouchPhase phase, Vec2 location);

    Touch touch_;
    bool touchDown_ = false;
    std::vector<Ptr<TouchListener>> claimed_;
};

} // namespace engine
