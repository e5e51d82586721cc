#pragma once
// Keyboard play: one focused control of the running scene, moved by Tab / Shift+Tab in reading
// order and by the arrow keys to the nearest control that way, pressed by Enter or Space. The
// ring around it shows only from the first key press to the next touch or click, so a pointer
// player's frames and dumps stay exactly as they are. Controls say what they are through Node's
// focus hooks; the director offers every key here before the scene's key listeners.

#include "engine/scene/Node.h"

#include <vector>

namespace engine {

class KeyFocus {
public:
    // Offers a key to the focus: true when it used the key, false when the key goes on to the
    // scene's key listeners. The back key is never used here.
    bool handleKey(Node* scene, KeyCode key, bool pressed);
    // A touch or click: the ring goes until the next key.
    void pointerUsed();
    // Before a frame of `scene` is drawn: keeps the ring on the focused control, moves the focus
    // into a scope that has opened (a dialog) and takes the ring away while scenes change.
    void sync(Node* scene, bool transitioning);

    Node* focused() const { return focused_.get(); }
    bool isShown() const { return shown_; }

    // The controls the keyboard reaches in `scene` now, in reading order: top row first, each
    // row from the left.
    static std::vector<Node*> controls(Node* scene);
    // The same controls in drawing order, without measuring where they are.
    static std::vector<Node*> reachable(Node* scene);
    // The topmost drawn scope of the scene (an open dialog), if any.
    static Node* scope(Node* scene);

private:
    void focus(Node* node);
    // The focus after a scene change or a scope opening: the scope's default, else the first.
    Node* initial(Node* scene, const std::vector<Node*>& reachable) const;
    void placeRing(Node* scene);
    void removeRing();

    Ptr<Node> focused_;
    Ptr<Node> ring_;
    bool shown_ = false;
};

} // namespace engine
