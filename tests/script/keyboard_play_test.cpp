// Plays the game by keys alone through the real executable: a memory round from the start menu
// to the verdict, a setting changed on its slider, a challenge figure and its dialog. The ring
// shows only once a key is pressed and goes with the next touch.

#include "game_driver.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

std::vector<json> focusedIn(const json& scene) {
    return GameDriver::find(scene, [](const json& n) { return n.value("focus", false); });
}

json focused(GameDriver& game) {
    std::vector<json> marked = focusedIn(game.dump()["scene"]);
    EXPECT_LE(marked.size(), 1u) << "one control at most holds the focus";
    return marked.empty() ? json{} : marked[0];
}

// Tabs until the focused control matches; false when a whole cycle never reaches one.
bool tabTo(GameDriver& game, const std::function<bool(const json&)>& match) {
    for (int presses = 0; presses < 40; ++presses) {
        json now = focused(game);
        if (!now.is_null() && match(now))
            return true;
        game.run("key tab");
    }
    return false;
}

auto tagged(int tag) {
    return [tag](const json& n) { return n.value("tag", 0) == tag; };
}

auto pieceAt(const json& tapPoint) {
    return [tapPoint](const json& n) {
        return n.value("type", "") == "ShapeSprite" && n["tapPoint"] == tapPoint;
    };
}

// With the figure in colour: starts the fill on a piece, then paints each piece its colour with
// the digit keys and Enter.
void paintRightByKeys(GameDriver& game) {
    std::vector<json> shown = GameDriver::pieces(game.dump()["scene"]);
    ASSERT_FALSE(shown.empty());
    ASSERT_TRUE(tabTo(game, pieceAt(shown[0]["tapPoint"])));
    game.run("key enter"); // as the first tap: the figure turns white
    for (const json& piece : GameDriver::pieces(game.dump()["scene"]))
        EXPECT_EQ(GameDriver::paletteIndex(piece["shapeColor"]), -1) << piece["frame"];
    for (const json& piece : shown) {
        int colour = GameDriver::paletteIndex(piece["oriColor"]);
        ASSERT_GE(colour, 0) << piece["frame"];
        game.run("key " + std::to_string(colour + 1));
        ASSERT_TRUE(tabTo(game, pieceAt(piece["tapPoint"]))) << piece["frame"];
        game.run("key space");
    }
}

} // namespace

TEST(KeyboardPlay, AMemoryRoundByKeysAloneAndTheRingGoesWithATouch) {
    GameDriver game;
    game.run("wait 3");
    json screen = game.dump();
    ASSERT_EQ(screen["stack"], json({"StartScene"}));
    EXPECT_TRUE(focusedIn(screen["scene"]).empty()) << "no ring before the first key";

    ASSERT_TRUE(tabTo(game, tagged(161))); // memory mode
    game.run("key enter");
    game.settled("HuemindMainScene");
    ASSERT_TRUE(tabTo(game, tagged(2))); // normal
    game.run("key enter");
    game.settled("HuemindGameScene");

    paintRightByKeys(game);
    screen = game.dump();
    for (const json& piece : GameDriver::pieces(screen["scene"]))
        EXPECT_EQ(piece["shapeColor"], piece["oriColor"]) << piece["frame"];
    game.run("key d");
    game.run("frames 2");
    screen = game.dump();
    ASSERT_EQ(screen["stack"], json({"HuemindGameScene", "HuemindResultScene"}));
    EXPECT_TRUE(GameDriver::showsText(screen["scene"], "你真厉害！"));
    // The review's pieces take no keys: the result screen's controls are its two buttons.
    for (int i = 0; i < 4; ++i) {
        game.run("key tab");
        EXPECT_NE(focused(game).value("type", ""), "ShapeSprite");
    }

    ASSERT_TRUE(tabTo(game, tagged(100))); // continue
    game.run("key enter");
    game.run("frames 2");
    screen = game.dump();
    ASSERT_EQ(screen["stack"], json({"HuemindGameScene"}));
    EXPECT_EQ(focusedIn(screen["scene"]).size(), 1u) << "the ring stays for a keyboard player";

    game.tap(1, 1); // a touch on nothing: the ring goes, and nothing else changes
    screen = game.dump();
    EXPECT_TRUE(focusedIn(screen["scene"]).empty());
    ASSERT_EQ(screen["stack"], json({"HuemindGameScene"}));
    game.run("key back"); // the design's back key does nothing
    game.run("frames 2");
    EXPECT_EQ(game.dump()["stack"], json({"HuemindGameScene"}));
    EXPECT_EQ(game.quit(), 0) << game.errors();
}

TEST(KeyboardPlay, SlidersStepByTenthsAndSecondsAndAChallengeDialogKeepsTheFocus) {
    GameDriver game;
    game.run("wait 3");
    ASSERT_TRUE(tabTo(game, tagged(162))); // time settings
    game.run("key enter");
    game.settled("HuemindSettingScene");
    ASSERT_TRUE(tabTo(game, tagged(140))); // the memorise slider
    auto memorise = [&] { return game.dump()["scene"]["memoriseTime"].get<float>(); };
    float start = memorise();
    struct Step {
        const char* key;
        float seconds; // from the value before it
    };
    const Step steps[] = {
        {"right", 0.1f}, {"right", 0.1f}, {"pageup", 1.0f}, {"left", -0.1f}, {"pagedown", -1.0f}};
    float expected = start;
    for (const Step& step : steps) {
        game.run(std::string("key ") + step.key);
        expected += step.seconds;
        EXPECT_NEAR(memorise(), expected, 1e-4) << step.key;
    }
    game.run("key end");
    EXPECT_FLOAT_EQ(memorise(), 10.0f);
    game.run("key home");
    EXPECT_NEAR(memorise(), start, 1e-4);
    game.run("key pageup"); // 1.5 s: the next figure's bar stays short
    game.run("key up");     // up and down leave a slider for the control above or below
    EXPECT_NE(focused(game).value("tag", 0), 140);

    ASSERT_TRUE(tabTo(game, [](const json& n) {
        return n.value("type", "") == "MenuItemImage" && n["bounds"][1].get<float>() > 500;
    })); // back, top right
    game.run("key enter");
    game.settled("StartScene");
    ASSERT_TRUE(tabTo(game, tagged(160))); // challenge
    game.run("key enter");
    game.run("wait 4.1"); // the countdown, and a key reaches nothing under it
    ASSERT_TRUE(GameDriver::first(game.dump()["scene"], "ReadyGo").is_null());

    paintRightByKeys(game);
    game.run("wait 0.6"); // the dialog pops in
    json screen = game.dump();
    json dialog = GameDriver::first(screen["scene"], "PopupLayer");
    ASSERT_FALSE(dialog.is_null());
    EXPECT_EQ(dialog["buttons"], json({130, 131}));
    EXPECT_EQ(focused(game).value("tag", 0), 131) << "the dialog's default: next";
    std::vector<int> visited;
    for (const char* key : {"key tab", "key tab", "key shift+tab", "key left", "key right"}) {
        game.run(key);
        visited.push_back(focused(game).value("tag", 0));
    }
    EXPECT_EQ(visited, (std::vector<int>{130, 131, 130, 130, 131}));
    game.run("key d"); // Done lies under the dialog's veil: out of reach
    EXPECT_FALSE(GameDriver::first(game.dump()["scene"], "PopupLayer").is_null());
    game.run("key enter");
    screen = game.dump();
    EXPECT_EQ(screen["scene"]["currentIndex"], 1);
    EXPECT_EQ(game.quit(), 0) << game.errors();
}
