#pragma once
// What a screen reader hears of the running scene: the page beside the canvas keeps a live region
// and a description of the focused control, fed from here rather than from pixels. The game names
// what it draws (a namer it installs, or a node's own accessible name) and says what happens
// (say()); changes() tells the platform what is new since its last call. A player who presses no
// key costs a few comparisons a frame: nothing is named until a screen, a dialog or the focus
// changes, or the game says something.

#include "engine/scene/KeyFocus.h"
#include "engine/scene/Node.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class SpokenReport {
public:
    using Namer = std::function<std::string(const Node&)>;

    // The game's names for its nodes, in the language it shows: a scene's is the screen's name,
    // a control's its label; "" for what has none.
    void setNamer(Namer namer) { namer_ = std::move(namer); }
    // The node's own accessible name, else the namer's.
    std::string nameOf(const Node& node) const;
    // An announcement for the live region, spoken with the next changes().
    void say(std::string text);

    struct Changes {
        std::vector<std::string> said; // in order: the screen or dialog, the focus, the game's
        std::string focus;             // the focused control's name ("" while the ring is off)
        bool focusChanged = false;
        bool any() const { return !said.empty() || focusChanged; }
    };
    // What changed since the last call. `scene` is the running scene (null while scenes change);
    // `looks` is the stage's damage generation: a dialog, a renamed piece or a moved focus all
    // change what is drawn, so while it stays the same only a new scene and the game's words are
    // looked for.
    Changes changes(Node* scene, const KeyFocus& focus, unsigned long long looks);
    Changes changes(Node* scene, const KeyFocus& focus) {
        return changes(scene, focus, looks_ + 1);
    }

    // The texts a screen or dialog opens with: its name, then its words (labels and named
    // pictures) in drawing order; the controls are left to the focus.
    std::string opening(Node& root) const;

private:
    Namer namer_;
    uint64_t scene_ = 0, scope_ = 0; // serials of the last screen and dialog spoken
    std::string focus_;
    uint64_t focusNode_ = 0;
    std::vector<std::string> queued_;
    unsigned long long looks_ = 0;
};

} // namespace engine
