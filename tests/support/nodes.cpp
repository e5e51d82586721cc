/*
 * Searches a node tree for the first node that has both the wanted type and the wanted tag or
 * text; other types with the same tag are passed over.
 */
#include "nodes.h"

using namespace engine;

namespace nodes {

namespace {
template <class T, class Match> T* firstMatching(Node* root, const Match& match) {
    // A node is tested before its children, so a match hides those below it. The root must not be
    // null.
    if (auto* node = dynamic_cast<T*>(root); node && match(*node))
        return node;
    for (auto& child : root->getChildren())
        if (T* found = firstMatching<T>(child.get(), match))
            return found;
    return nullptr;
}
} // namespace

MenuItem* itemWithTag(Node* root, int tag) {
    return firstMatching<MenuItem>(root, [tag](MenuItem& item) { return item.getTag() == tag; });
}

Label* labelWithText(Node* root, const std::string& text) {
    return firstMatching<Label>(root, [&](Label& label) { return label.getString() == text; });
}

} // namespace nodes
