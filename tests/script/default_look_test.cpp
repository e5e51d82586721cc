// With both display options off the game shows what it showed before they existed: a fixed script
// over every screen gives the dumps it gave then, apart from the two controls that were added.

#include "child_process.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

using nlohmann::json;

namespace {

const std::string kData = HUEMIND_SCRIPT_DATA;

std::vector<json> dumpsIn(const std::string& text) {
    std::vector<json> dumps;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] == '{')
            dumps.push_back(json::parse(line));
    return dumps;
}

bool holdsTag(const json& node, int tag) {
    if (node.value("tag", 0) == tag)
        return true;
    for (const json& child : node.value("children", json::array()))
        if (holdsTag(child, tag))
            return true;
    return false;
}

// The start menu's language button and the settings screen's symbols row, each in a node of its
// own at the end of its scene.
json withoutOptionControls(json node) {
    json kept = json::array();
    for (const json& child : node.value("children", json::array())) {
        bool control =
            (child.value("type", "") == "Menu" && (holdsTag(child, 163) || holdsTag(child, 142))) ||
            child.value("text", "") == "颜色符号：关";
        if (!control)
            kept.push_back(withoutOptionControls(child));
    }
    if (node.contains("children"))
        node["children"] = kept;
    return node;
}

TEST(DefaultLook, EveryScreenDumpsAsBeforeTheOptions) {
    std::ifstream golden(kData + "/default_tour.jsonl");
    std::stringstream before;
    before << golden.rdbuf();
    std::vector<json> expected = dumpsIn(before.str());
    ASSERT_FALSE(expected.empty());

    auto store = std::filesystem::temp_directory_path() /
                 ("huemind-default-look-" + std::to_string(::getpid()));
    RunResult run = runProgram({HUEMIND_EXE, "--headless", "--store", store.string(), "--script",
                                kData + "/default_tour.script"});
    std::filesystem::remove_all(store);
    std::filesystem::remove(store.string() + ".bak");
    ASSERT_EQ(run.code, 0) << run.err.substr(0, 2000);
    std::vector<json> now = dumpsIn(run.out);
    ASSERT_EQ(now.size(), expected.size());
    for (std::size_t i = 0; i < now.size(); ++i) {
        json shown = now[i];
        shown["scene"] = withoutOptionControls(shown["scene"]);
        EXPECT_EQ(shown, expected[i]) << "dump " << i << " of " << expected[i]["stack"];
    }
}

} // namespace
