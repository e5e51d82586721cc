// Plays memory mode through the real executable, as a player would: from the start menu to a
// right answer and a wrong one, reading the screen from dumps.

#include "child_process.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

using nlohmann::json;

namespace {

// The palette as the game stores it, to tell which colour button paints a piece right.
constexpr float kPalette[5][3] = {{0.981f, 0.353f, 0.353f},
                                  {0.283f, 0.941f, 0.612f},
                                  {0.196f, 0.773f, 0.981f},
                                  {0.981f, 0.953f, 0.137f},
                                  {0.698f, 0.333f, 0.981f}};

int paletteIndex(const json& colour) {
    for (int i = 0; i < 5; ++i)
        if (std::fabs(colour[0].get<float>() - kPalette[i][0]) < 1e-4 &&
            std::fabs(colour[1].get<float>() - kPalette[i][1]) < 1e-4 &&
            std::fabs(colour[2].get<float>() - kPalette[i][2]) < 1e-4)
            return i;
    return -1;
}

void collect(const json& node, const std::function<bool(const json&)>& match,
             std::vector<json>& out) {
    if (match(node))
        out.push_back(node);
    for (const json& child : node["children"])
        collect(child, match, out);
}

std::vector<json> find(const json& scene, const std::function<bool(const json&)>& match) {
    std::vector<json> out;
    collect(scene, match, out);
    return out;
}

class MemoryRound : public ::testing::Test {
protected:
    void SetUp() override {
        store = std::filesystem::temp_directory_path() /
                ("huemind-round-" + std::to_string(::getpid()));
        game = std::make_unique<ChildProcess>(std::vector<std::string>{
            HUEMIND_EXE, "--headless", "--script", "-", "--store", store.string()});
    }
    void TearDown() override {
        game->write("quit\n");
        EXPECT_EQ(game->wait(), 0) << game->err();
        std::filesystem::remove(store);
    }

    json dump() {
        game->write("dump\n");
        auto line = game->readLine(30000);
        EXPECT_TRUE(line.has_value()) << game->err();
        return line ? json::parse(*line) : json{};
    }
    void run(const std::string& commands) { game->write(commands + "\n"); }
    void tapAt(float x, float y) { run("tap " + std::to_string(x) + " " + std::to_string(y)); }
    void tapCentre(const json& node) {
        const json& b = node["bounds"];
        tapAt(b[0].get<float>() + b[2].get<float>() / 2, b[1].get<float>() + b[3].get<float>() / 2);
    }
    json button(const json& scene, int tag) {
        auto found = find(scene, [&](const json& n) {
            return n["tag"] == tag && n["type"].get<std::string>().rfind("MenuItem", 0) == 0;
        });
        EXPECT_EQ(found.size(), 1u) << "button " << tag;
        return found.empty() ? json{} : found[0];
    }
    std::vector<json> pieces(const json& scene) {
        return find(scene, [](const json& n) { return n["type"] == "ShapeSprite"; });
    }
    bool showsText(const json& scene, const std::string& text) {
        return !find(scene, [&](const json& n) {
                    return n.contains("text") && n["text"] == text;
                }).empty();
    }

    std::filesystem::path store;
    std::unique_ptr<ChildProcess> game;
};

} // namespace

TEST_F(MemoryRound, RightThenWrongThroughBothVerdicts) {
    run("wait 3");
    json screen = dump();
    ASSERT_EQ(screen["stack"], json({"StartScene"}));
    tapCentre(button(screen["scene"], 161)); // memory mode
    run("wait 0.5");
    screen = dump();
    ASSERT_EQ(screen["stack"], json({"HuemindMainScene"}));
    tapCentre(button(screen["scene"], 2)); // normal
    run("wait 0.5");
    screen = dump();
    ASSERT_EQ(screen["stack"], json({"HuemindGameScene"}));

    // Memorise, touch to clear, repaint right, done.
    std::vector<json> shown = pieces(screen["scene"]);
    ASSERT_FALSE(shown.empty());
    ASSERT_FALSE(shown[0]["tapPoint"].is_null());
    tapAt(shown[0]["tapPoint"][0], shown[0]["tapPoint"][1]);
    for (const json& piece : shown) {
        int colour = paletteIndex(piece["oriColor"]);
        ASSERT_GE(colour, 0);
        tapCentre(button(screen["scene"], 120 + colour));
        ASSERT_FALSE(piece["tapPoint"].is_null()) << piece["frame"];
        tapAt(piece["tapPoint"][0], piece["tapPoint"][1]);
    }
    screen = dump();
    for (const json& piece : pieces(screen["scene"]))
        EXPECT_EQ(piece["shapeColor"], piece["oriColor"]) << piece["frame"];
    tapCentre(button(screen["scene"], 100));
    run("frames 2");
    screen = dump();
    ASSERT_EQ(screen["stack"], json({"HuemindGameScene", "HuemindResultScene"}));
    EXPECT_TRUE(showsText(screen["scene"], "你真厉害！"));
    EXPECT_TRUE(showsText(screen["scene"], "参考答案"));
    EXPECT_TRUE(showsText(screen["scene"], "你的答案"));

    // Continue: a new figure in colour; clear it and declare it done all white.
    tapCentre(button(screen["scene"], 100));
    run("frames 2");
    screen = dump();
    ASSERT_EQ(screen["stack"], json({"HuemindGameScene"}));
    shown = pieces(screen["scene"]);
    ASSERT_FALSE(shown.empty());
    tapAt(shown[0]["tapPoint"][0], shown[0]["tapPoint"][1]);
    tapCentre(button(screen["scene"], 100));
    run("frames 2");
    screen = dump();
    ASSERT_EQ(screen["stack"], json({"HuemindGameScene", "HuemindResultScene"}));
    EXPECT_TRUE(showsText(screen["scene"], "下次一定能对，别灰心！"));

    run("key back"); // inert everywhere
    run("frames 2");
    EXPECT_EQ(dump()["stack"], json({"HuemindGameScene", "HuemindResultScene"}));
}
