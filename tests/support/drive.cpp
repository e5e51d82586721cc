/*
 * Plays game time and touches through the director; a button press is a real tap at the item's
 * centre, not a call on the item.
 */
#include "drive.h"

#include "engine/app/Director.h"
#include "engine/scene/Node.h"
#include "nodes.h"

using namespace engine;

namespace drive {

void frames(int n) {
    for (int i = 0; i < n; ++i)
        Director::instance().advance(kFrame);
}

void tap(Vec2 point) {
    Director::instance().handleTouchInDesign(TouchPhase::Began, point);
    frames(1);
    Director::instance().handleTouchInDesign(TouchPhase::Ended, point);
    frames(1);
}

Vec2 worldCentre(const Node* node) {
    Size s = node->getContentSize();
    return node->convertToWorldSpace({s.width / 2, s.height / 2});
}

bool pressButton(Node* root, int tag) {
    MenuItem* item = nodes::itemWithTag(root, tag);
    if (!item)
        return false;
    // True means only that a tap was sent, not that the button reacted to it.
    tap(worldCentre(item));
    return true;
}

} // namespace drive
