// Plays challenge mode through the real executable: a time setting changed first, figures scored
// one after another, a wrong figure ending the run, and what the store keeps after a restart.

#include "game_driver.h"

#include <cstdio>
#include <gtest/gtest.h>

using nlohmann::json;

namespace {
std::string oneDecimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

json scene(GameDriver& game) {
    return game.dump()["scene"];
}
} // namespace

TEST(ChallengeRun, ASettingChangeShapesTheNextRunWhoseScoresAddUpAndPersist) {
    auto store = std::filesystem::temp_directory_path() /
                 ("huemind-challenge-" + std::to_string(::getpid()));
    std::string best;
    {
        GameDriver game(store);
        game.run("wait 3");
        game.tapCentre(GameDriver::button(scene(game), 162)); // time settings
        game.run("wait 0.5");
        json screen = game.dump();
        ASSERT_EQ(screen["stack"], json({"HuemindSettingScene"}));
        EXPECT_FLOAT_EQ(screen["scene"]["memoriseTime"].get<float>(), 0.5f);
        EXPECT_FLOAT_EQ(screen["scene"]["fillTime"].get<float>(), 2.0f);

        auto sliders =
            GameDriver::find(screen["scene"], [](const json& n) { return n["tag"] == 140; });
        ASSERT_EQ(sliders.size(), 1u);
        json slider = sliders[0];
        const json& b = slider["bounds"];
        game.dragTo(slider, b[0].get<float>() + b[2].get<float>() / 2); // 50 %
        screen = game.dump();
        EXPECT_FLOAT_EQ(screen["scene"]["memoriseTime"].get<float>(), 5.2f);
        EXPECT_TRUE(GameDriver::showsText(screen["scene"], "记忆颜色时间: 5.2 秒/块"));
        game.tapCentre(GameDriver::topRightButton(screen["scene"]));
        game.run("wait 0.5");
        ASSERT_EQ(game.dump()["stack"], json({"StartScene"}));

        game.tapCentre(GameDriver::button(scene(game), 160)); // challenge
        game.run("wait 0.5");
        screen = game.dump();
        ASSERT_EQ(screen["stack"], json({"ChanllegeTypeScene"}));
        EXPECT_FALSE(GameDriver::first(screen["scene"], "ReadyGo").is_null());
        game.run("wait 3.6"); // the countdown's callback comes 4 s after entering
        screen = game.dump();
        EXPECT_TRUE(GameDriver::first(screen["scene"], "ReadyGo").is_null());

        // Figures 1 and 2 (one piece each): a 7 s bar (5.2 + 2.0 truncated), painted right, scored.
        float expectedTotal = 0;
        for (int figure = 0; figure < 2; ++figure) {
            screen = game.dump();
            json bar = GameDriver::first(screen["scene"], "TimerBar");
            ASSERT_FALSE(bar.is_null());
            EXPECT_FLOAT_EQ(bar["totalTime"].get<float>(), 7.0f);
            game.paintRight(screen);
            game.run("wait 0.6"); // the dialog pops in
            screen = game.dump();
            json dialog = GameDriver::first(screen["scene"], "PopupLayer");
            ASSERT_FALSE(dialog.is_null()) << "figure " << figure + 1;
            EXPECT_EQ(dialog["buttons"], json({130, 131}));
            // weight 2 (memorise 5.2 gives 1, fill 2.0 adds 1) times the seconds left
            float score =
                GameDriver::first(screen["scene"], "TimerBar")["timeLeft"].get<float>() * 2;
            EXPECT_EQ(dialog["content"], "本关得分：" + oneDecimal(score) + " 分");
            expectedTotal += score;
            game.tapCentre(GameDriver::button(screen["scene"], 131)); // next
            screen = game.dump();
            EXPECT_EQ(screen["scene"]["currentIndex"], figure + 1);
            EXPECT_NEAR(screen["scene"]["totalScore"].get<float>(), expectedTotal, 1e-3);
        }

        // Figure 3 has two pieces: a 14 s bar. Declared done all white, it ends the run.
        screen = game.dump();
        EXPECT_FLOAT_EQ(GameDriver::first(screen["scene"], "TimerBar")["totalTime"].get<float>(),
                        14.0f);
        json piece = GameDriver::pieces(screen["scene"])[0];
        game.tap(piece["tapPoint"][0], piece["tapPoint"][1]);
        game.tapCentre(GameDriver::button(screen["scene"], 100));
        game.run("wait 0.6");
        screen = game.dump();
        json dialog = GameDriver::first(screen["scene"], "PopupLayer");
        ASSERT_FALSE(dialog.is_null());
        EXPECT_EQ(dialog["buttons"], json({132, 133}));
        best = oneDecimal(screen["scene"]["totalScore"].get<float>());
        EXPECT_EQ(dialog["content"], "\n闯关总得分：" + best + " 分\n\n最高纪录：" + best + " 分");
        game.tapCentre(GameDriver::button(screen["scene"], 132)); // back to the menu
        game.run("wait 0.5");
        EXPECT_EQ(game.dump()["stack"], json({"StartScene"}));
        EXPECT_EQ(game.quit(), 0) << game.errors();
    }
    {
        // A new process: the setting and the best score are still there.
        GameDriver game(store);
        game.run("wait 3");
        game.tapCentre(GameDriver::button(scene(game), 162));
        game.run("wait 0.5");
        json screen = game.dump();
        EXPECT_FLOAT_EQ(screen["scene"]["memoriseTime"].get<float>(), 5.2f);
        EXPECT_TRUE(GameDriver::showsText(screen["scene"], "最高纪录：" + best + " 分"));
        EXPECT_EQ(game.quit(), 0) << game.errors();
    }
    std::filesystem::remove(store);
    std::filesystem::remove(store.string() + ".bak");
}
