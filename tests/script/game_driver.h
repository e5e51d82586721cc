#pragma once
// Drives the real game executable through `--script -` and reads its screen from dumps, as a
// player would: find a button by its tag, a piece by its tap point, a text on the screen.

#include "child_process.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class GameDriver {
public:
    // A fresh store of its own unless `store` is given (to test what survives a restart); a
    // surface of `size` pixels ("WxH") when given, else the default one; `extra` arguments
    // after those and `env` changes to the environment.
    explicit GameDriver(std::filesystem::path store = {}, const std::string& size = {},
                        const std::vector<std::string>& extra = {}, const EnvChanges& env = {});
    ~GameDriver();
    int quit(); // the exit code

    void run(const std::string& commands);
    nlohmann::json dump();
    // The running scene's tree once no transition is under way and `top` is on top of the stack,
    // waiting up to four seconds of game time; a test failure when it never is.
    nlohmann::json settled(const std::string& top);
    // The script's tap at a design point.
    void tap(float x, float y);
    void tapCentre(const nlohmann::json& node);
    // A touch dragged from the centre of `node` to x, then released.
    void dragTo(const nlohmann::json& node, float x);

    static std::vector<nlohmann::json>
    find(const nlohmann::json& tree, const std::function<bool(const nlohmann::json&)>& match);
    static bool isButton(const nlohmann::json& node);
    static nlohmann::json button(const nlohmann::json& tree, int tag);
    // The top-right back button of a screen (it carries no tag on some screens).
    static nlohmann::json topRightButton(const nlohmann::json& tree);
    static std::vector<nlohmann::json> pieces(const nlohmann::json& tree);
    static nlohmann::json first(const nlohmann::json& tree, const std::string& type);
    static bool showsText(const nlohmann::json& tree, const std::string& text);
    // Which palette entry a dumped [r, g, b, a] colour is, or -1.
    static int paletteIndex(const nlohmann::json& colour);

    // Clears the figure on the screen with a first touch, then paints every piece right.
    void paintRight(const nlohmann::json& screen);

    const std::filesystem::path& storePath() const { return store_; }
    const std::string& errors() const { return game_->err(); }

private:
    std::filesystem::path store_;
    bool ownStore_;
    std::unique_ptr<ChildProcess> game_;
    bool quitted_ = false;
};
