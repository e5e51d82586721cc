#include "engine/scene/TouchAreas.h"

#include "engine/scene/KeyFocus.h"

#include <algorithm>

namespace engine::touch_areas {

namespace {

// The box grown about its centre to `minimum` along each axis where it is smaller.
Rect grown(Rect box, float minimum) {
    if (box.size.width < minimum) {
        box.origin.x -= (minimum - box.size.width) / 2;
        box.size.width = minimum;
    }
    if (box.size.height < minimum) {
        box.origin.y -= (minimum - box.size.height) / 2;
        box.size.height = minimum;
    }
    return box;
}

bool overlap(const Rect& a, const Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// Cuts `area` (grown from `own`) back so that it stays on its side of the line halfway between
// `own` and `other`, along the axis on which the two boxes lie furthest apart. Boxes that overlap
// on both axes have no such line: `area` falls back to `own` there.
void cutToward(Rect& area, const Rect& own, const Rect& other) {
    float gapRight = other.minX() - own.maxX(), gapLeft = own.minX() - other.maxX();
    float gapUp = other.minY() - own.maxY(), gapDown = own.minY() - other.maxY();
    float best = std::max({gapRight, gapLeft, gapUp, gapDown});
    if (best < 0) {
        area = own;
        return;
    }
    auto setMaxX = [&](float x) { area.size.width = std::max(own.maxX(), x) - area.origin.x; };
    auto setMaxY = [&](float y) { area.size.height = std::max(own.maxY(), y) - area.origin.y; };
    auto setMinX = [&](float x) {
        float right = area.maxX();
        area.origin.x = std::min(own.minX(), x);
        area.size.width = right - area.origin.x;
    };
    auto setMinY = [&](float y) {
        float top = area.maxY();
        area.origin.y = std::min(own.minY(), y);
        area.size.height = top - area.origin.y;
    };
    if (best == gapRight)
        setMaxX(std::min(area.maxX(), own.maxX() + gapRight / 2));
    else if (best == gapLeft)
        setMinX(std::max(area.minX(), own.minX() - gapLeft / 2));
    else if (best == gapUp)
        setMaxY(std::min(area.maxY(), own.maxY() + gapUp / 2));
    else
        setMinY(std::max(area.minY(), own.minY() - gapDown / 2));
}

void clearAll(Node* node) {
    node->setTouchArea(std::nullopt);
    for (auto& child : node->getChildren())
        clearAll(child.get());
}

} // namespace

std::vector<Rect> layout(const std::vector<Rect>& boxes, const std::vector<bool>& grows,
                         float minimum) {
    std::vector<Rect> areas(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i)
        areas[i] = grows[i] ? grown(boxes[i], minimum) : boxes[i];
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (!grows[i])
            continue;
        for (std::size_t j = 0; j < boxes.size(); ++j)
            if (j != i && overlap(areas[i], grows[j] ? grown(boxes[j], minimum) : boxes[j]))
                cutToward(areas[i], boxes[i], boxes[j]);
    }
    return areas;
}

void update(Node* scene, float minimum) {
    if (!scene)
        return;
    clearAll(scene);
    if (!(minimum > 0))
        return;
    std::vector<Node*> nodes = KeyFocus::reachable(scene);
    std::vector<Rect> boxes;
    std::vector<bool> grows;
    for (Node* node : nodes) {
        boxes.push_back(node->focusBounds());
        grows.push_back(node->growsTouchArea());
    }
    std::vector<Rect> areas = layout(boxes, grows, minimum);
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (grows[i])
            nodes[i]->setTouchArea(areas[i]);
}

} // namespace engine::touch_areas
