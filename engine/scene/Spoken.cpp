#include "engine/scene/Spoken.h"

#include "engine/scene/Label.h"

namespace engine {

namespace {

void append(std::string& text, std::string part) {
    for (char& c : part)
        if (c == '\n')
            c = ' ';
    if (part.empty())
        return;
    if (!text.empty())
        text += ' ';
    text += part;
}

} // namespace

std::string SpokenReport::nameOf(const Node& node) const {
    if (!node.getAccessibleName().empty())
        return node.getAccessibleName();
    return namer_ ? namer_(node) : std::string();
}

void SpokenReport::say(std::string text) {
    if (!text.empty())
        queued_.push_back(std::move(text));
}

std::string SpokenReport::opening(Node& root) const {
    std::string text = nameOf(root);
    std::function<void(const Node&)> words = [&](const Node& node) {
        for (const auto& child : node.getChildren()) {
            if (!child->isVisible() || !child->isDescribed() || child->isFocusable())
                continue;
            if (auto* label = dynamic_cast<const Label*>(child.get()))
                append(text, label->getString());
            else
                append(text, nameOf(*child));
            words(*child);
        }
    };
    words(root);
    return text;
}

SpokenReport::Changes SpokenReport::changes(Node* scene, const KeyFocus& focus,
                                            unsigned long long looks) {
    Changes out;
    bool redrawn = looks != looks_;
    looks_ = looks;
    if (scene && scene->serial() != scene_) {
        scene_ = scene->serial();
        scope_ = 0;
        append(out.said.emplace_back(), opening(*scene));
        redrawn = true;
    }
    if (!redrawn) {
        for (std::string& text : queued_)
            out.said.push_back(std::move(text));
        queued_.clear();
        return out;
    }
    if (scene) {
        Node* scope = KeyFocus::scope(scene);
        uint64_t serial = scope ? scope->serial() : 0;
        if (serial != scope_) {
            // A dialog that comes before its words (a panel popping in) is spoken once they
            // have come.
            std::string words = scope ? opening(*scope) : std::string();
            if (!scope || !words.empty())
                scope_ = serial;
            out.said.push_back(std::move(words));
        }
    }
    Node* focused = scene && focus.isShown() ? focus.focused() : nullptr;
    // The focused control's name may change under the focus (a piece painted), so it is asked
    // again each frame the ring shows; without keys this is one pointer test.
    std::string name = focused ? nameOf(*focused) : std::string();
    uint64_t node = focused ? focused->serial() : 0;
    if (name != focus_ || node != focusNode_) {
        if (!name.empty())
            out.said.push_back(name);
        out.focusChanged = name != focus_;
        out.focus = name;
        focus_ = std::move(name);
        focusNode_ = node;
    }
    for (std::string& text : queued_)
        out.said.push_back(std::move(text));
    queued_.clear();
    // Empty openings (a screen without a name or words) say nothing.
    std::erase_if(out.said, [](const std::string& text) { return text.empty(); });
    return out;
}

} // namespace engine
