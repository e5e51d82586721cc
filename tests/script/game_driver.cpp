/*
 * Starts the game as a child process and plays it by writing script lines to its input and parsing
 * the JSON it prints back. Commands such as taps and waits only write; a dump also blocks until a
 * line returns. The static helpers search a tree that was already dumped, so they see that moment
 * and not what later commands changed. A typical step dumps the screen, finds a node in it, taps
 * the node's bounds and dumps again.
 */
#include "game_driver.h"

#include "figures.h"

#include <gtest/gtest.h>
#include <unistd.h>

using nlohmann::json;

namespace {
// Depth first, a parent before its children, and a matching node's children are searched too.
void collect(const json& node, const std::function<bool(const json&)>& match,
             std::vector<json>& out) {
    if (match(node))
        out.push_back(node);
    if (node.contains("children"))
        for (const json& child : node["children"])
            collect(child, match, out);
}
} // namespace

// rfind from position 0 tests the prefix only: "MenuItemImage" passes, a plain "Menu" does not.
bool GameDriver::isButton(const json& node) {
    return node["type"].get<std::string>().rfind("MenuItem", 0) == 0;
}

// store_ is declared before ownStore_, so ownStore_ tests the member already filled, not the
// moved-from parameter.
GameDriver::GameDriver(std::filesystem::path store, const std::string& size,
                       const std::vector<std::string>& extra, const EnvChanges& env)
    : store_(std::move(store)), ownStore_(store_.empty()) {
    // The process id separates test processes, the serial separates drivers within one.
    static int serial = 0;
    if (ownStore_)
        store_ = std::filesystem::temp_directory_path() /
                 ("huemind-driver-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    std::vector<std::string> argv{HUEMIND_EXE, "--headless", "--script",
                                  "-",         "--store",    store_.string()};
    if (!size.empty())
        argv.insert(argv.end(), {"--size", size});
    argv.insert(argv.end(), extra.begin(), extra.end());
    game_ = std::make_unique<ChildProcess>(argv, env);
}

GameDriver::~GameDriver() {
    if (!quitted_)
        quit();
    // Runs after the game has ended. A store the caller passed in stays for its next driver, and
    // the error_code overloads keep the destructor from throwing.
    if (ownStore_) {
        std::error_code ignored;
        std::filesystem::remove(store_, ignored);
        std::filesystem::remove(store_.string() + ".bak", ignored);
        std::filesystem::remove(store_.string() + ".lock", ignored);
    }
}

// The flag keeps the destructor from quitting a second time.
int GameDriver::quit() {
    quitted_ = true;
    game_->write("quit\n");
    return game_->wait();
}

void GameDriver::run(const std::string& commands) {
    game_->write(commands + "\n");
}

// Takes the next output line as the answer; on end or timeout the test fails and a null json comes
// back.
json GameDriver::dump() {
    run("dump");
    auto line = game_->readLine(30000);
    EXPECT_TRUE(line.has_value()) << game_->err();
    return line ? json::parse(*line) : json{};
}

json GameDriver::settled(const std::string& top) {
    json screen;
    for (int tries = 0; tries < 40; ++tries) {
        screen = dump();
        if (!screen["transitioning"].get<bool>() && screen["stack"].back() == top)
            break;
        run("wait 0.1");
    }
    EXPECT_EQ(screen["stack"].back(), top);
    return screen["scene"];
}

void GameDriver::tap(float x, float y) {
    run("tap " + std::to_string(x) + " " + std::to_string(y));
}

// Bounds are x, y, width, height: [190, 430, 100, 100] is tapped at (240, 480).
void GameDriver::tapCentre(const json& node) {
    const json& b = node["bounds"];
    tap(b[0].get<float>() + b[2].get<float>() / 2, b[1].get<float>() + b[3].get<float>() / 2);
}

void GameDriver::dragTo(const json& node, float x) {
    const json& b = node["bounds"];
    float y = b[1].get<float>() + b[3].get<float>() / 2;
    run("down " + std::to_string(b[0].get<float>() + b[2].get<float>() / 2) + " " +
        std::to_string(y));
    run("move " + std::to_string(x) + " " + std::to_string(y));
    run("up " + std::to_string(x) + " " + std::to_string(y));
}

std::vector<json> GameDriver::find(const json& tree,
                                   const std::function<bool(const json&)>& match) {
    std::vector<json> out;
    collect(tree, match, out);
    return out;
}

// Anything but exactly one match fails the test, yet the first match or null is still returned.
json GameDriver::button(const json& tree, int tag) {
    auto found = find(tree, [&](const json& n) { return n["tag"] == tag && isButton(n); });
    EXPECT_EQ(found.size(), 1u) << "button " << tag;
    return found.empty() ? json{} : found[0];
}

// The largest x + y wins: a button at (900, 580) gives 1480 and beats one at (10, 600) with 610.
json GameDriver::topRightButton(const json& tree) {
    json best;
    float bestScore = -1e9f;
    for (const json& n : find(tree, isButton)) {
        const json& b = n["bounds"];
        float score = b[0].get<float>() + b[1].get<float>();
        if (score > bestScore) {
            bestScore = score;
            best = n;
        }
    }
    return best;
}

std::vector<json> GameDriver::pieces(const json& tree) {
    return find(tree, [](const json& n) { return n["type"] == "ShapeSprite"; });
}

json GameDriver::first(const json& tree, const std::string& type) {
    auto found = find(tree, [&](const json& n) { return n["type"] == type; });
    return found.empty() ? json{} : found[0];
}

// The whole text must be equal; a part of it does not count.
bool GameDriver::showsText(const json& tree, const std::string& text) {
    return !find(tree, [&](const json& n) {
                return n.contains("text") && n["text"] == text;
            }).empty();
}

int GameDriver::paletteIndex(const json& colour) {
    // A dump writes each float component exactly, so it compares equal to the game's palette.
    if (!colour.is_array() || colour.size() != 4)
        return -1;
    return figures::paletteIndex({colour[0].get<float>(), colour[1].get<float>(),
                                  colour[2].get<float>(), colour[3].get<float>()});
}

// Colours and tap points all come from the dump passed in, so it must be taken before the first
// tap, which turns the figure white. The first piece is therefore tapped twice, once to start and
// once to paint.
void GameDriver::paintRight(const json& screen) {
    std::vector<json> shown = pieces(screen["scene"]);
    ASSERT_FALSE(shown.empty());
    ASSERT_FALSE(shown[0]["tapPoint"].is_null());
    tap(shown[0]["tapPoint"][0], shown[0]["tapPoint"][1]);
    for (const json& piece : shown) {
        int colour = paletteIndex(piece["oriColor"]);
        ASSERT_GE(colour, 0) << piece["frame"];
        // Colour buttons are tagged from 120 in palette order: index 3 is tag 123.
        tapCentre(button(screen["scene"], 120 + colour));
        ASSERT_FALSE(piece["tapPoint"].is_null()) << piece["frame"];
        tap(piece["tapPoint"][0], piece["tapPoint"][1]);
    }
}
