// Plays memory mode through the real executable, as a player would: from the start menu to a
// right answer and a wrong one.

#include "game_driver.h"

#include <gtest/gtest.h>

using nlohmann::json;

TEST(MemoryRound, RightThenWrongThroughBothVerdicts) {
    GameDriver game;
    game.run("wait 3");
    json screen = game.dump();
    ASSERT_EQ(screen["stack"], json({"StartScene"}));
    game.tapCentre(GameDriver::button(screen["scene"], 161)); // memory mode
    game.run("wait 0.5");
    screen = game.dump();
    ASSERT_EQ(screen["stack"], json({"HuemindMainScene"}));
    game.tapCentre(GameDriver::button(screen["scene"], 2)); // normal
    game.run("wait 0.5");
    screen = game.dump();
    ASSERT_EQ(screen["stack"], json({"HuemindGameScene"}));

    game.paintRight(screen);
    screen = game.dump();
    for (const json& piece : GameDriver::pieces(screen["scene"]))
        EXPECT_EQ(piece["shapeColor"], piece["oriColor"]) << piece["frame"];
    game.tapCentre(GameDriver::button(screen["scene"], 100));
    game.run("frames 2");
    screen = game.dump();
    ASSERT_EQ(screen["stack"], json({"HuemindGameScene", "HuemindResultScene"}));
    EXPECT_TRUE(GameDriver::showsText(screen["scene"], "你真厉害！"));
    EXPECT_TRUE(GameDriver::showsText(screen["scene"], "参考答案"));
    EXPECT_TRUE(GameDriver::showsText(screen["scene"], "你的答案"));

    // Continue: a new figure in colour; clear it and declare it done all white.
    game.tapCentre(GameDriver::button(screen["scene"], 100));
    game.run("frames 2");
    screen = game.dump();
    ASSERT_EQ(screen["stack"], json({"HuemindGameScene"}));
    std::vector<json> shown = GameDriver::pieces(screen["scene"]);
    ASSERT_FALSE(shown.empty());
    game.tap(shown[0]["tapPoint"][0], shown[0]["tapPoint"][1]);
    game.tapCentre(GameDriver::button(screen["scene"], 100));
    game.run("frames 2");
    screen = game.dump();
    ASSERT_EQ(screen["stack"], json({"HuemindGameScene", "HuemindResultScene"}));
    EXPECT_TRUE(GameDriver::showsText(screen["scene"], "下次一定能对，别灰心！"));

    game.run("key back"); // inert everywhere
    game.run("frames 2");
    EXPECT_EQ(game.dump()["stack"], json({"HuemindGameScene", "HuemindResultScene"}));
    EXPECT_EQ(game.quit(), 0) << game.errors();
}
