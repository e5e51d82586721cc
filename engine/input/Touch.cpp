#include "engine/input/Touch.h"

#include "engine/scene/Node.h"

#include <algorithm>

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

namespace {

// Listeners in drawing order (the order nodes are visited when drawn); hidden subtrees are skipped.
void collectTouchListeners(Node* node, std::vector<Ptr<TouchListener>>& out) {
    if (!node->isVisible())
        return;
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        collectTouchListeners(children[i].get(), out);
    for (auto& listener : node->touchListeners())
        out.push_back(listener);
    for (; i < children.size(); ++i)
        collectTouchListeners(children[i].get(), out);
}

void collectKeyListeners(Node* node, std::vector<Ptr<KeyListener>>& out) {
    for (auto& listener : node->keyListeners())
        out.push_back(listener);
    for (auto& child : node->getChildren())
        collectKeyListeners(child.get(), out);
}

template <class L> bool live(const L& listener) {
    return listener->enabled && listener->owner() && listener->owner()->isActive();
}

} // namespace

void EventDispatcher::dispatchTouch(Node* scene, TouchPhase phase, Vec2 location) {
    if (phase == TouchPhase::Began) {
        if (touchDown_)
            cancelTouch();
        touch_ = Touch{};
        touch_.location = touch_.startLocation = touch_.previousLocation = location;
        touchDown_ = true;
        claimed_.clear();
        if (!scene)
            return;
        std::vector<Ptr<TouchListener>> listeners;
        collectTouchListeners(scene, listeners);
        // Topmost drawn first.
        for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
            auto& listener = *it;
            if (!live(listener) || !listener->onTouchBegan)
                continue;
            Ptr<Node> guard(listener->owner());
            Event event{listener->owner()};
            if (listener->onTouchBegan(touch_, event)) {
                claimed_.push_back(listener);
                if (listener->swallowTouches)
                    break;
            }
        }
        return;
    }
    if (!touchDown_)
        return;
    touch_.previousLocation = touch_.location;
    touch_.location = location;
    auto claimed = claimed_;
    if (phase != TouchPhase::Moved) {
        touchDown_ = false;
        claimed_.clear();
    }
    for (auto& listener : claimed) {
        // A listener whose node left the stage hears nothing more; one that was paused keeps
        // the touch it already claimed.
        if (!listener->enabled || !listener->owner() || !listener->owner()->isRunning())
            continue;
        Ptr<Node> guard(listener->owner());
        Event event{listener->owner()};
        auto& handler = phase == TouchPhase::Moved   ? listener->onTouchMoved
                        : phase == TouchPhase::Ended ? listener->onTouchEnded
                                                     : listener->onTouchCancelled;
        if (handler)
            handler(touch_, event);
    }
}

void EventDispatcher::cancelTouch() {
    if (touchDown_)
        dispatchTouch(nullptr, TouchPhase::Cancelled, touch_.location);
}

void EventDispatcher::dispatchKey(Node* scene, KeyCode key, bool pressed) {
    if (!scene)
        return;
    std::vector<Ptr<KeyListener>> listeners;
    collectKeyListeners(scene, listeners);
    for (auto& listener : listeners) {
        if (!live(listener))
            continue;
        Ptr<Node> guard(listener->owner());
        Event event{listener->owner()};
        auto& handler = pressed ? listener->onKeyPressed : listener->onKeyReleased;
        if (handler)
            handler(key, event);
    }
}

} // namespace engine
