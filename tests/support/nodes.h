#pragma once
// Finding nodes in a running scene the way a player sees them: a button by its tag, a label by
// its text, a child by its type.

#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/ui/Menu.h"

#include <string>

namespace nodes {

// The first in depth-first order under `root` (itself included), or nothing.
engine::MenuItem* itemWithTag(engine::Node* root, int tag);
engine::Label* labelWithText(engine::Node* root, const std::string& text);

// The first direct child of that type, or nothing.
template <class T> T* childOfType(engine::Node* parent) {
    for (auto& child : parent->getChildren())
        if (auto* found = dynamic_cast<T*>(child.get()))
            return found;
    return nullptr;
}

} // namespace nodes
