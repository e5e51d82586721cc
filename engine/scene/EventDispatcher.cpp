#include "engine/scene/EventDispatcher.h"

#include "engine/scene/Node.h"

namespace engine {

namespace {

// Listeners in drawing order; hidden subtrees are skipped, as they are not drawn.
void collectTouchListeners(const Node& node, std::vector<Ptr<TouchListener>>& out) {
    if (!node.isVisible())
        return;
    node.inDrawOrder(
        [&](const Node& child) { collectTouchListeners(child, out); },
        [&] { out.insert(out.end(), node.touchListeners().begin(), node.touchListeners().end()); });
}

void collectKeyListeners(const Node& node, std::vector<Ptr<KeyListener>>& out) {
    out.insert(out.end(), node.keyListeners().begin(), node.keyListeners().end());
    for (auto& child : node.getChildren())
        collectKeyListeners(*child, out);
}

template <class L> bool live(const L& listener) {
    return listener->enabled && listener->owner() && listener->owner()->isActive();
}

} // namespace

void EventDispatcher::dispatchTouch(Node* scene, TouchPhase phase, Vec2 location) {
    if (phase == TouchPhase::Began) {
        startTouch(location);
        if (scene)
            offerNewTouch(scene);
    } else if (touchDown_) {
        continueTouch(phase, location);
    }
}

// A new touch ends the one still down (a missed lift) and starts afresh at `location`.
void EventDispatcher::startTouch(Vec2 location) {
    if (touchDown_)
        cancelTouch();
    touch_ = Touch{};
    touch_.location = touch_.startLocation = touch_.previousLocation = location;
    touchDown_ = true;
    claimed_.clear();
}

// Offers the touch topmost drawn listener first; a claim that swallows ends the offer.
void EventDispatcher::offerNewTouch(Node* scene) {
    std::vector<Ptr<TouchListener>> listeners;
    collectTouchListeners(*scene, listeners);
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
        auto& listener = *it;
        if (!live(listener) || !listener->onTouchBegan)
            continue;
        Ptr<Node> guard(listener->owner()); // the handler may remove its own node
        Event event{listener->owner()};
        if (listener->onTouchBegan(touch_, event)) {
            claimed_.push_back(listener);
            if (listener->swallowTouches)
                break;
        }
    }
}

// Tells the claimers that the touch moved or ended; an end forgets the touch first, so a handler
// may start the next one.
void EventDispatcher::continueTouch(TouchPhase phase, Vec2 location) {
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
        continueTouch(TouchPhase::Cancelled, touch_.location);
}

void EventDispatcher::dispatchKey(Node* scene, KeyCode key, bool pressed) {
    if (!scene)
        return;
    std::vector<Ptr<KeyListener>> listeners;
    collectKeyListeners(*scene, listeners);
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
