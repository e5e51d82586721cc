// With --reduced-motion the screens cut instead of wiping, the dialog's panel stands at full size
// and the countdown's digits do not zoom, while every clock of play runs as without it.

#include "game_driver.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

json scaleOf(const json& node) {
    return node.is_null() ? json{} : node["scale"];
}

// The countdown's digit and the dialog's panel, where they are on the screen.
json countdownDigit(const json& scene) {
    json overlay = GameDriver::first(scene, "ReadyGo");
    return overlay.is_null() ? json{} : GameDriver::first(overlay, "Label");
}

json dialogPanel(const json& scene) {
    json dialog = GameDriver::first(scene, "PopupLayer");
    return dialog.is_null() ? json{} : GameDriver::first(dialog, "NineSliceSprite");
}

// What play's clocks show: the countdown's and the timer bar's time left, and where the dialog's
// buttons have come to.
json clocks(const json& scene) {
    json overlay = GameDriver::first(scene, "ReadyGo");
    json bar = GameDriver::first(scene, "TimerBar");
    json dialog = GameDriver::first(scene, "PopupLayer");
    return {overlay.is_null() ? json{} : overlay["timeLeft"],
            bar.is_null() ? json{} : bar["timeLeft"],
            dialog.is_null() ? json{} : dialog["buttons"]};
}

} // namespace

TEST(ReducedMotion, CutsAndStillnessWithTheSameClocks) {
    GameDriver calm({}, {}, {"--reduced-motion"});
    GameDriver moving;
    GameDriver* both[] = {&calm, &moving};
    auto run = [&](const std::string& commands) {
        for (GameDriver* game : both)
            game->run(commands);
    };
    run("wait 3");
    json start = calm.dump()["scene"];
    ASSERT_EQ(start, moving.dump()["scene"]) << "the start menu comes in without a wipe";
    json challenge = GameDriver::button(start, 160);
    for (GameDriver* game : both)
        game->tapCentre(challenge);

    json calmNow = calm.dump(), movingNow = moving.dump();
    EXPECT_FALSE(calmNow["transitioning"].get<bool>()) << "a cut";
    EXPECT_EQ(calmNow["stack"], json({"ChanllegeTypeScene"}));
    EXPECT_TRUE(movingNow["transitioning"].get<bool>()) << "a wipe";

    // The countdown: the digit keeps its size, the time runs alike (the incoming scene enters
    // as the wipe starts, so its clocks start together with the cut's).
    int compared = 0;
    for (int step = 0; step < 8; ++step) {
        run("frames 13");
        json calmScene = calm.dump()["scene"];
        movingNow = moving.dump();
        ASSERT_FALSE(countdownDigit(calmScene).is_null()) << step;
        EXPECT_EQ(scaleOf(countdownDigit(calmScene)), json({1.0, 1.0})) << step;
        if (movingNow["transitioning"].get<bool>())
            continue; // the wipe's dump shows the transition, not the scene
        ++compared;
        EXPECT_NE(scaleOf(countdownDigit(movingNow["scene"])), json({1.0, 1.0})) << step;
        EXPECT_EQ(clocks(calmScene), clocks(movingNow["scene"])) << step;
    }
    EXPECT_GE(compared, 5);
    run("wait 3"); // past the countdown's 4 s in both
    json calmScene = calm.dump()["scene"];
    ASSERT_TRUE(GameDriver::first(calmScene, "ReadyGo").is_null());
    ASSERT_EQ(clocks(calmScene), clocks(moving.dump()["scene"]));

    // Declared done all white: the verdict's dialog, its panel at full size from its first frame.
    json piece = GameDriver::pieces(calmScene)[0];
    json done = GameDriver::button(calmScene, 100);
    for (GameDriver* game : both) {
        game->tap(piece["tapPoint"][0], piece["tapPoint"][1]);
        game->tapCentre(done);
    }
    for (int step = 0; step < 5; ++step) {
        json calmScene = calm.dump()["scene"], movingScene = moving.dump()["scene"];
        ASSERT_FALSE(dialogPanel(calmScene).is_null()) << step;
        EXPECT_EQ(scaleOf(dialogPanel(calmScene)), json({1.0, 1.0})) << step;
        EXPECT_NE(scaleOf(dialogPanel(movingScene)), json({1.0, 1.0})) << step;
        EXPECT_EQ(clocks(calmScene), clocks(movingScene)) << step;
        run("frames 5");
    }
    run("wait 0.3"); // the pop-in's 0.5 s are over in both: the buttons are there
    json calmDialog = GameDriver::first(calm.dump()["scene"], "PopupLayer");
    EXPECT_FALSE(calmDialog["buttons"].empty());
    EXPECT_EQ(clocks(calm.dump()["scene"]), clocks(moving.dump()["scene"]));
    EXPECT_EQ(calm.quit(), 0) << calm.errors();
    EXPECT_EQ(moving.quit(), 0) << moving.errors();
}
