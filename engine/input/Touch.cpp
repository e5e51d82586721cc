/*
 * Makes auto-released listeners; whoever keeps one past the next pool drain must retain it.
 */
#include "engine/input/Touch.h"

namespace engine {

TouchListener* TouchListener::create() {
    auto* listener = new TouchListener;
    listener->autorelease();
    return listener;
}

KeyListener* KeyListener::create() {
    auto* listener = new KeyListener;
    listener->autorelease();
    return listener;
}

} // namespace engine
