// Both display options chosen through the real executable and played through: English on every
// screen (no Chinese character in any text, every worded picture its English twin), the colour
// symbols on the pieces, a memory round and a challenge figure, and the choice after a restart.

#include "ColorSymbols.h"
#include "TextTable.h"
#include "game_driver.h"
#include "texts.h"

#include <gtest/gtest.h>

using nlohmann::json;
using texts::hasCjk;

namespace {

// Checks one screen as an English reader sees it; gives the screen's scene.
json englishScreen(GameDriver& game, const char* where) {
    json screen = game.dump();
    // The predicate accepts every node, so the whole tree is checked and not only the parts a test
    // goes on to use. The checks are EXPECTs because gtest's ASSERTs return without a value, which
    // a function returning json can't do.
    for (const json& node : GameDriver::find(screen["scene"], [](const json&) { return true; })) {
        if (node.contains("text")) {
            EXPECT_FALSE(hasCjk(node["text"].get<std::string>())) << where << ": " << node["text"];
        }
        if (node.contains("image")) {
            // A picture fails only when hasEnglishTwin knows a twin for it, so pictures without
            // one may stay on an English screen.
            EXPECT_FALSE(hasEnglishTwin(node["image"].get<std::string>()))
                << where << " loads the Chinese " << node["image"];
        }
    }
    return screen;
}

// The name of the symbol of a dumped palette colour, null for any other colour.
json symbolOf(const json& colour) {
    // A negative index means the colour is not in the palette, such as the white of a cleared
    // piece. The json null then compares equal to the null "symbol" such a piece has in the dump.
    int i = GameDriver::paletteIndex(colour);
    return i < 0 ? json(nullptr) : json(color_symbols::kNames[i]);
}

std::vector<std::string> images(const json& tree) {
    std::vector<std::string> out;
    for (const json& node :
         GameDriver::find(tree, [](const json& n) { return n.contains("image"); }))
        out.push_back(node["image"]);
    return out;
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// gtest builds a new fixture for each test, but the store's path depends only on the process id.
// Tests run in one process therefore share the path, and TearDown has to remove the file, or one
// test's choices would greet the next. The process id keeps runs side by side apart.
class OptionsPlay : public ::testing::Test {
protected:
    void TearDown() override {
        // With an error_code the removal reports a failure here instead of throwing out of the
        // teardown.
        std::error_code ignored;
        std::filesystem::remove(store, ignored);
        std::filesystem::remove(store.string() + ".bak", ignored);
    }
    // English chosen on the start menu, the symbols on the settings screen.
    void chooseBoth(GameDriver& game) {
        game.run("wait 3");
        // Read with a plain dump, as the menu is still Chinese until this button is tapped;
        // englishScreen would fail on it.
        game.tapCentre(GameDriver::button(game.dump()["scene"], 163));
        game.run("wait 0.5");
        game.tapCentre(GameDriver::button(game.dump()["scene"], 162));
        game.run("wait 0.5");
        // One tap is expected to turn the symbols on, which holds only if they were off before:
        // call this once, on a store with no earlier choice.
        game.tapCentre(GameDriver::button(game.dump()["scene"], 142));
        json screen = englishScreen(game, "settings");
        EXPECT_TRUE(GameDriver::showsText(screen["scene"], "Colour symbols: On"));
        // Closes the settings, so that callers carry on from the start menu.
        game.tapCentre(GameDriver::topRightButton(screen["scene"]));
        game.run("wait 0.5");
    }
    std::filesystem::path store =
        std::filesystem::temp_directory_path() / ("huemind-options-" + std::to_string(::getpid()));
};

TEST_F(OptionsPlay, AMemoryRoundInEnglishWithSymbols) {
    GameDriver game(store);
    chooseBoth(game);
    json screen = englishScreen(game, "start menu");
    ASSERT_EQ(screen["stack"], json({"StartScene"}));
    EXPECT_TRUE(contains(images(screen["scene"]), "en/trianning.png"));
    game.tapCentre(GameDriver::button(screen["scene"], 161));
    game.run("wait 0.5");
    screen = englishScreen(game, "memory menu");
    game.tapCentre(GameDriver::button(screen["scene"], 4));
    game.run("frames 2");
    screen = englishScreen(game, "help");
    for (const char* page : {"en/help1.png", "en/help2.png", "en/help3.png", "en/help4.png"})
        EXPECT_TRUE(contains(images(screen["scene"]), page)) << page;
    game.tapCentre(GameDriver::topRightButton(screen["scene"]));
    game.run("frames 2");
    game.tapCentre(GameDriver::button(game.dump()["scene"], 2));
    game.run("wait 0.5");
    screen = englishScreen(game, "memorise");
    ASSERT_EQ(screen["stack"], json({"HuemindGameScene"}));
    // The figure is shown in its colours at this point, so each piece's symbol must be the one of
    // its oriColor.
    for (const json& piece : GameDriver::pieces(screen["scene"]))
        EXPECT_EQ(piece["symbol"], symbolOf(piece["oriColor"])) << piece["frame"];
    // Palette buttons are numbered from 120 in palette order: button 120 carries kNames[0], button
    // 121 kNames[1].
    for (int i = 0; i < kPaletteSize; ++i)
        EXPECT_EQ(GameDriver::button(screen["scene"], 120 + i)["symbol"], color_symbols::kNames[i]);

    game.paintRight(screen);
    screen = englishScreen(game, "filled");
    // The same comparison now tests the painting: a piece left white would have a null symbol, and
    // a wrong colour another name.
    for (const json& piece : GameDriver::pieces(screen["scene"]))
        EXPECT_EQ(piece["symbol"], symbolOf(piece["oriColor"])) << piece["frame"];
    game.tapCentre(GameDriver::button(screen["scene"], 100));
    game.run("frames 2");
    screen = englishScreen(game, "result");
    EXPECT_TRUE(GameDriver::showsText(screen["scene"], "You're amazing!"));
    EXPECT_TRUE(GameDriver::showsText(screen["scene"], "Correct answer"));
    EXPECT_TRUE(GameDriver::showsText(screen["scene"], "Your answer"));
    // On the result screen, button 100 goes on to a new figure; on the game screen, the same
    // number declares the figure done.
    game.tapCentre(GameDriver::button(screen["scene"], 100));
    game.run("frames 2");

    // A figure left white: no piece shows a symbol, and the verdict is the other one.
    screen = game.dump();
    std::vector<json> shown = GameDriver::pieces(screen["scene"]);
    ASSERT_FALSE(shown.empty());
    // The first touch on a shown figure clears all of it, so one tap on one piece is enough to
    // turn every piece white.
    game.tap(shown[0]["tapPoint"][0], shown[0]["tapPoint"][1]);
    for (const json& piece : GameDriver::pieces(game.dump()["scene"]))
        EXPECT_TRUE(piece["symbol"].is_null()) << piece["frame"];
    game.tapCentre(GameDriver::button(screen["scene"], 100));
    game.run("frames 2");
    screen = englishScreen(game, "wrong result");
    EXPECT_TRUE(GameDriver::showsText(screen["scene"], "You'll get it next time!"));
    EXPECT_EQ(game.quit(), 0) << game.errors();
}

TEST_F(OptionsPlay, AChallengeFigureInEnglishThenTheChoiceAfterARestart) {
    {
        GameDriver game(store);
        chooseBoth(game);
        game.tapCentre(GameDriver::button(game.dump()["scene"], 160));
        // Outlasts the countdown's 4 s, so the figure is in play when the screen is read.
        game.run("wait 4.2");
        json screen = englishScreen(game, "challenge");
        ASSERT_EQ(screen["stack"], json({"ChanllegeTypeScene"}));
        game.tapCentre(GameDriver::button(screen["scene"], 103));
        // The dialog's buttons appear once its 0.5 s pop-in is over; a shorter wait would find no
        // button 135.
        game.run("wait 0.6");
        screen = englishScreen(game, "give-up prompt");
        EXPECT_TRUE(GameDriver::showsText(screen["scene"], "Paused"));
        // Button 135 returns to the game, where the figure is then painted; 134 would give up and
        // lead to the start menu.
        game.tapCentre(GameDriver::button(screen["scene"], 135));
        game.run("frames 2");
        game.paintRight(game.dump());
        game.run("wait 0.6");
        screen = englishScreen(game, "success dialog");
        EXPECT_TRUE(contains(images(screen["scene"]), "en/nextgame.png"));
        EXPECT_FALSE(GameDriver::find(screen["scene"], [](const json& n) {
                         // rfind from position 0 can match only at the very start, which makes
                         // this a prefix test: the score that follows may be any number.
                         return n.contains("text") &&
                                n["text"].get<std::string>().rfind("Level score: ", 0) == 0;
                     }).empty());
        game.tapCentre(GameDriver::button(screen["scene"], 131));
        game.run("wait 9"); // the next figure's bar runs out
        screen = englishScreen(game, "failure dialog");
        EXPECT_TRUE(contains(images(screen["scene"]), "en/backmenu.png"));
        EXPECT_EQ(game.quit(), 0) << game.errors();
    }
    // Started on the same store after the first game has quit, and without chooseBoth: English and
    // the symbols can only come from what was saved.
    GameDriver again(store);
    again.run("wait 3");
    json screen = englishScreen(again, "start menu after a restart");
    EXPECT_TRUE(contains(images(screen["scene"]), "en/chanllege.png"));
    // The language button's picture names the language it switches to, so an English menu shows
    // the Chinese one.
    EXPECT_TRUE(contains(images(screen["scene"]), "language_chinese.png"));
    again.tapCentre(GameDriver::button(screen["scene"], 161));
    again.run("wait 0.5");
    again.tapCentre(GameDriver::button(again.dump()["scene"], 1));
    again.run("wait 0.5");
    for (const json& piece : GameDriver::pieces(again.dump()["scene"]))
        EXPECT_FALSE(piece["symbol"].is_null()) << "the symbols are still on";
    EXPECT_EQ(again.quit(), 0) << again.errors();
}

} // namespace

// A player's locale names the first start's language, but a scripted run is reproducible: it
// keeps Chinese whatever the locale, so fixed scripts dump what they always dumped.
TEST_F(OptionsPlay, AScriptedRunKeepsChineseWhateverTheLocale) {
    for (const char* locale : {"en_US.UTF-8", "de_DE", "zh_CN.UTF-8"}) {
        // No store is passed, so no saved choice can decide the language. LC_ALL and LC_MESSAGES
        // take precedence over LANG, and a value inherited from the tester's shell would hide the
        // locale under test.
        GameDriver game(
            {}, {}, {},
            {{"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt}, {"LANG", locale}});
        game.run("wait 3");
        json screen = game.dump();
        // The offer to switch to English shows that the menu is in Chinese.
        EXPECT_TRUE(contains(images(screen["scene"]), "language_english.png")) << locale;
        EXPECT_FALSE(contains(images(screen["scene"]), "language_chinese.png")) << locale;
        EXPECT_EQ(game.quit(), 0) << game.errors();
    }
}
