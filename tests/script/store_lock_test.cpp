// Another program holds the store's lock for the whole run (a stuck copy, a backup tool): the game
// plays on with its values in memory, says so once, and ends when asked; once the lock is free,
// the next run saves again.

#include "game_driver.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

using nlohmann::json;

namespace {

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(HeldStoreLock, TheGamePlaysOnFromMemoryAndSavesOnceTheLockIsFree) {
    char pattern[] = "/tmp/huemind-lock-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path store = std::filesystem::path(pattern) / "store";
    int holder = ::open((store.string() + ".lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    float chosen = 0;
    {
        GameDriver game(store);
        game.run("wait 3");
        game.tapCentre(GameDriver::button(game.settled("StartScene"), 162));
        json settings = game.settled("HuemindSettingScene"); // its default times wait in memory
        EXPECT_EQ(settings["memoriseTime"], 0.5);
        json slider = GameDriver::find(settings, [](const json& n) {
                          return n.value("tag", 0) == 140;
                      }).at(0);
        game.dragTo(slider, slider["bounds"][0].get<float>() + slider["bounds"][2].get<float>());
        chosen = game.dump()["scene"]["memoriseTime"].get<float>();
        EXPECT_GT(chosen, 0.5f);
        game.tapCentre(GameDriver::topRightButton(game.dump()["scene"]));
        game.tapCentre(GameDriver::button(game.settled("StartScene"), 162));
        EXPECT_EQ(game.settled("HuemindSettingScene")["memoriseTime"].get<float>(), chosen);
        EXPECT_EQ(game.quit(), 0);
        EXPECT_EQ(count(game.errors(), "holds the lock"), 1u) << game.errors();
    }
    EXPECT_FALSE(std::filesystem::exists(store)) << "nothing written past the lock";

    ::close(holder);
    {
        GameDriver game(store);
        game.run("wait 3");
        game.tapCentre(GameDriver::button(game.settled("StartScene"), 162));
        game.settled("HuemindSettingScene");
        EXPECT_EQ(game.quit(), 0);
        EXPECT_EQ(count(game.errors(), "lock"), 0u) << game.errors();
    }
    EXPECT_TRUE(std::filesystem::exists(store));
    std::filesystem::remove_all(pattern);
}
