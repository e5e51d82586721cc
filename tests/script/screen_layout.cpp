#include "screen_layout.h"

#include "game_driver.h"

#include <gtest/gtest.h>
#include <set>
#include <sstream>

using nlohmann::json;

namespace screen_layout {

Box boxOf(const json& node) {
    const json& b = node["bounds"];
    return {b[0].get<float>(), b[1].get<float>(), b[2].get<float>(), b[3].get<float>()};
}

bool overlap(Box a, Box b) {
    return a.x < b.right() - kSlack && b.x < a.right() - kSlack && a.y < b.top() - kSlack &&
           b.y < a.top() - kSlack;
}

bool inside(Box inner, Box outer) {
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.right() <= outer.right() + kSlack && inner.top() <= outer.top() + kSlack;
}

std::string describe(const json& node) {
    std::ostringstream out;
    out << node["type"].get<std::string>();
    for (const char* key : {"image", "text", "frame"})
        if (node.contains(key))
            out << " " << node[key];
    out << " at " << node["bounds"];
    return out.str();
}

namespace {

// Whether a node of this type puts pixels on the screen itself; groups only place their children.
// A type missing here fails the test, so that a new kind of node is never passed over unchecked.
bool draws(const std::string& type) {
    static const std::set<std::string> drawing = {
        "Sprite",      "ShapeSprite",     "Label",  "ColorLayer",    "PopupLayer",     "ReadyGo",
        "ProgressBar", "NineSliceSprite", "Slider", "MenuItemImage", "MenuItemSprite",
    };
    static const std::set<std::string> grouping = {"Scene", "Layer", "Menu", "ShapeContainer",
                                                   "TimerBar"};
    if (drawing.count(type))
        return true;
    bool isScene = type.size() >= 5 && type.compare(type.size() - 5, 5, "Scene") == 0;
    if (!grouping.count(type) && !isScene)
        ADD_FAILURE() << "node type " << type << " is neither drawing nor grouping";
    return false;
}

// Visible nodes in drawing order; `inButton` marks the parts of a button (its title).
struct Shown {
    json node;
    bool inButton;
};

void collectShown(const json& node, bool inButton, std::vector<Shown>& out) {
    if (!node.value("visible", true))
        return;
    out.push_back({node, inButton});
    if (node.contains("children"))
        for (const json& child : node["children"])
            collectShown(child, inButton || GameDriver::isButton(node), out);
}

std::vector<Shown> shown(const json& tree) {
    std::vector<Shown> out;
    collectShown(tree, false, out);
    return out;
}

// The things a player reads or presses, each of which must stand clear of the others.
bool isControlOrText(const Shown& s) {
    const std::string type = s.node["type"];
    if (s.inButton)
        return false;
    if (type == "Label")
        return !s.node["text"].get<std::string>().empty();
    return GameDriver::isButton(s.node) || type == "Slider";
}

void expectInsideVisibleArea(const std::vector<Shown>& nodes, float width) {
    Box visible{0, 0, width, kDesignHeight};
    for (const Shown& s : nodes) {
        if (!draws(s.node["type"]) || boxOf(s.node).empty())
            continue;
        EXPECT_TRUE(inside(boxOf(s.node), visible)) << describe(s.node) << " leaves the screen";
    }
}

void expectNoOverlaps(const std::vector<Shown>& nodes) {
    std::vector<json> standing;
    for (const Shown& s : nodes)
        if (isControlOrText(s) && !boxOf(s.node).empty())
            standing.push_back(s.node);
    for (std::size_t i = 0; i < standing.size(); ++i)
        for (std::size_t j = i + 1; j < standing.size(); ++j)
            EXPECT_FALSE(overlap(boxOf(standing[i]), boxOf(standing[j])))
                << describe(standing[i]) << " overlaps " << describe(standing[j]);
}

// A dialog's title, text, icon and buttons sit on its panel, not over its edge.
void expectDialogsHoldTheirContents(const json& tree) {
    for (const json& dialog :
         GameDriver::find(tree, [](const json& n) { return n["type"] == "PopupLayer"; })) {
        json panel = GameDriver::first(dialog, "NineSliceSprite");
        ASSERT_FALSE(panel.is_null());
        for (const Shown& s : shown(dialog)) {
            const std::string type = s.node["type"];
            if (s.node == dialog || s.node == panel || !draws(type) || boxOf(s.node).empty())
                continue;
            EXPECT_TRUE(inside(boxOf(s.node), boxOf(panel)))
                << describe(s.node) << " is not on the dialog's panel " << panel["bounds"];
        }
    }
}

} // namespace

void expectFits(const json& tree, float width) {
    std::vector<Shown> nodes = shown(tree);
    expectInsideVisibleArea(nodes, width);
    expectNoOverlaps(nodes);
    expectDialogsHoldTheirContents(tree);
}

} // namespace screen_layout
