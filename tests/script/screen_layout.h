#pragma once
// Checks of a screen's layout read from a dump's node tree, as a player would judge it: what
// draws lies inside the visible area, no two buttons or labels overlap, and a dialog holds its
// contents on its panel.

#include <nlohmann/json.hpp>
#include <string>

namespace screen_layout {

constexpr float kDesignHeight = 640;
// Bounds are floats computed through transforms; closer than this is touching, not overlapping.
constexpr float kSlack = 0.01f;

// A node's "bounds" in design space: x, y (bottom left, y up), width, height.
struct Box {
    float x, y, w, h;
    float right() const { return x + w; }
    float top() const { return y + h; }
    bool empty() const { return w <= 0 || h <= 0; }
};

Box boxOf(const nlohmann::json& node);
bool overlap(Box a, Box b); // some area in common, beyond rounding
bool inside(Box inner, Box outer);
// The node's type, image or text, and bounds, for messages.
std::string describe(const nlohmann::json& node);

// All of the checks, with gtest failures naming the offending nodes, for a screen `width` design
// units wide.
void expectFits(const nlohmann::json& tree, float width);

} // namespace screen_layout
