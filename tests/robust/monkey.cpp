// Plays seeded random events on the game through its script interface: taps on buttons and on
// pieces, random and extreme taps, drags, touch phases out of order, the back key, background and
// foreground, waits, and now and then a round painted right so that results and dialogs come up.
// The game is restarted on the same store every --restart-every events (and when it quits).
// Exits 1 when the game crashes, reports a sanitizer error, hangs or refuses a line; prints the
// screens and dialogs each run reached.
//
//   monkey --exe build/huemind --seed 1 --events 1000000

#include "child_process.h"
#include "figures.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

using nlohmann::json;

namespace {

// Drives the game as a child process by writing script lines to it and reading its JSON screen
// dumps back. Monkey::run() loops over event(), which picks targets from the last dump held in
// screen_, while refresh() replaces that dump every few events, so some events act on a screen
// that has already changed. stop() judges how each game ended and start() opens the next on the
// same store. Random choices share one seeded generator, so a seed replays the same script as long
// as the game answers the same way.
struct Options {
    std::string exe;
    unsigned seed = 1;
    long events = 2000;
    long restartEvery = 5000;
    int dumpEvery = 3;
};

// Parents come before their children. The pointers lead into the given tree, so a list taken from
// screen_ is good only until refresh() assigns a new dump.
void collect(const json& node, std::vector<const json*>& out) {
    out.push_back(&node);
    if (node.contains("children"))
        for (const json& child : node["children"])
            collect(child, out);
}

// A prefix test: rfind from position 0 can match only at the start, so "MenuItemImage" counts and
// the enclosing "Menu" does not.
bool isButton(const json& n) {
    return n["type"].get<std::string>().rfind("MenuItem", 0) == 0;
}

// Nine significant digits are enough to bring any float back unchanged, and %g keeps the huge and
// tiny values of extremePoint() short enough for the buffer.
std::string point(double x, double y) {
    char text[80];
    std::snprintf(text, sizeof text, "%.9g %.9g", x, y);
    return text;
}

// Bounds are x, y, width, height: [100, 50, 40, 20] gives "120 60".
std::string centreOf(const json& n) {
    const json& b = n["bounds"];
    return point(b[0].get<double>() + b[2].get<double>() / 2,
                 b[1].get<double>() + b[3].get<double>() / 2);
}

// Owns one game at a time, plus the store directory that outlives each game. The process id in the
// directory's name keeps monkeys running side by side apart.
class Monkey {
public:
    explicit Monkey(const Options& options)
        : options_(options), random_(options.seed),
          store_(std::filesystem::temp_directory_path() /
                 ("huemind-monkey-" + std::to_string(::getpid()))) {}
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~Monkey() {
        std::error_code ignored;
        std::filesystem::remove_all(store_, ignored);
    }

    bool run();
    void report() const;

private:
    bool start();
    bool stop(); // false when the game did not end well
    bool refresh();
    void event();
    // Writing to a game that has gone is silently dropped by ChildProcess, so events may go on
    // until the next refresh() notices.
    void send(const std::string& line) {
        game_->write(line + "\n");
        ++lines_;
    }
    double uniform(double lo, double hi) {
        return std::uniform_real_distribution<>(lo, hi)(random_);
    }
    // Gives 0 to n - 1. n must be at least 1, so callers check that a list is not empty before
    // picking from it.
    int below(int n) { return std::uniform_int_distribution<>(0, n - 1)(random_); }
    std::string randomPoint() { return point(uniform(0, width_), uniform(0, height_)); }
    std::string extremePoint();
    void solve();

    Options options_;
    std::mt19937 random_;
    std::filesystem::path store_;
    std::unique_ptr<ChildProcess> game_;
    json screen_;
    // Used for random points until a dump gives the scene's real size.
    double width_ = 960, height_ = 640;
    long played_ = 0, lines_ = 0, starts_ = 0, solves_ = 0;
    // These count dumps, not visits: a dialog left open over five dumps adds five.
    std::map<std::string, long> screens_, dialogs_;
    std::string failure_;
};

bool Monkey::start() {
    std::filesystem::create_directories(store_);
    game_ = std::make_unique<ChildProcess>(std::vector<std::string>{
        options_.exe, "--headless", "--script", "-", "--store", (store_ / "store").string()});
    ++starts_;
    return refresh();
}

// Ends the game and decides whether it ended well. A hang shows up here too: wait() kills the game
// after ten minutes and returns 128 plus the signal number, which is not 0.
bool Monkey::stop() {
    send("quit");
    int code = game_->wait(600000);
    // The exit code alone is not enough, since the undefined behaviour sanitizer can print
    // "runtime error" and let the program carry on to a normal exit.
    if (code != 0 || game_->err().find("runtime error") != std::string::npos ||
        game_->err().find("Sanitizer") != std::string::npos) {
        std::string err = game_->err();
        // Keeps the last 6000 characters of the error output, or all of it when it is shorter.
        failure_ = "the game ended with code " + std::to_string(code) + "; its last words:\n" +
                   err.substr(err.size() > 6000 ? err.size() - 6000 : 0);
        return false;
    }
    game_.reset();
    return true;
}

// The current screen from a dump; false when the game stopped answering (it quit or crashed).
bool Monkey::refresh() {
    // A transition takes no input: play through it (a few tries, in case it is pushed again).
    for (int tries = 0;; ++tries) {
        send("dump");
        auto line = game_->readLine(600000);
        if (!line)
            return false;
        screen_ = json::parse(*line);
        // At most four dumps with three runs of 40 frames between them. The fourth is accepted
        // even in mid-transition, so the loop cannot go on forever.
        if (!screen_.value("transitioning", false) || tries == 3)
            break;
        send("frames 40");
    }
    const json& stack = screen_["stack"];
    // The last entry of the stack is the screen on top.
    if (!stack.empty())
        ++screens_[stack.back().get<std::string>()];
    std::vector<const json*> all;
    collect(screen_["scene"], all);
    for (const json* popup : all) {
        if ((*popup)["type"] != "PopupLayer")
            continue;
        // A dialog is known by its buttons.
        std::string name;
        std::vector<const json*> inside;
        collect(*popup, inside);
        // Two buttons, the second without an image, give "a.png + ?" when the first one's image is
        // a.png.
        for (const json* n : inside)
            if (isButton(*n))
                name += (name.empty() ? "" : " + ") + n->value("image", std::string("?"));
        ++dialogs_[name.empty() ? "(no buttons)" : name];
    }
    if (screen_["scene"].contains("size")) {
        width_ = screen_["scene"]["size"][0].get<double>();
        height_ = screen_["scene"]["size"][1].get<double>();
    }
    return true;
}

// Each coordinate is chosen separately, so an ordinary x can meet an extreme y. One pick in three
// is uniform, the others come from the table, whose ends lie close to the largest float and where
// 1e-40 is below the smallest normal one.
std::string Monkey::extremePoint() {
    static const double values[] = {-3.4e38, 3.4e38, -1e30, 1e30, -1e6, 1e6, -1, 0, 1e-40, -0.0};
    auto pick = [&] { return below(3) == 0 ? uniform(-2000, 2000) : values[below(10)]; };
    double x = pick(), y = pick();
    return point(x, y);
}

// Paints each piece in its own colour from the dump in screen_. It takes no new dump on the way,
// because the colours and positions needed were all read before the first tap.
void Monkey::solve() {
    std::vector<const json*> all;
    collect(screen_["scene"], all);
    std::map<int, const json*> swatches;
    std::vector<const json*> pieces;
    const json* done = nullptr;
    for (const json* n : all) {
        if ((*n)["type"] == "ShapeSprite" && (*n)["tapPoint"].is_array())
            pieces.push_back(n);
        if (isButton(*n) && (*n)["tag"].is_number()) {
            int tag = (*n)["tag"].get<int>();
            // Swatches carry 120 plus their palette index, so tag 123 is stored under 3. Tag 100
            // is the button that declares the figure done.
            if (tag >= 120 && tag < 130)
                swatches[tag - 120] = n;
            if (tag == 100)
                done = n;
        }
    }
    if (pieces.empty())
        return;
    ++solves_;
    auto tapPiece = [&](const json* p) {
        send("tap " + point((*p)["tapPoint"][0].get<double>(), (*p)["tapPoint"][1].get<double>()));
    };
    tapPiece(pieces[0]); // a first touch clears the figure to be painted
    for (const json* p : pieces) {
        const json& c = (*p)["oriColor"];
        if (!c.is_array() || c.size() != 4)
            continue;
        int colour = figures::paletteIndex(
            {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<float>()});
        // When the colour is not in the palette or has no swatch on screen, the piece is still
        // tapped, just without choosing a colour first.
        if (colour >= 0 && swatches.count(colour))
            send("tap " + centreOf(*swatches[colour]));
        tapPiece(p);
    }
    // Half the rounds are left painted but not declared done, so later events also meet that
    // state.
    if (done && below(2) == 0)
        send("tap " + centreOf(*done));
}

// Sends one event, which may be several script lines, aimed with the last dump.
void Monkey::event() {
    std::vector<const json*> all;
    collect(screen_["scene"], all);
    std::vector<const json*> buttons, pieces;
    for (const json* n : all) {
        // A node that does not mention visibility or enabling counts as visible and enabled.
        if (isButton(*n) && (*n).value("visible", true) && (*n).value("enabled", true))
            buttons.push_back(n);
        if ((*n)["type"] == "ShapeSprite" && (*n)["tapPoint"].is_array())
            pieces.push_back(n);
    }
    // The thresholds are cumulative percentages: 30 for buttons, 18 for pieces, 10 for random taps
    // and so on, with the last 5 for solve(). An empty list falls through to the next test, so a
    // roll of 12 without buttons taps a piece, and without pieces either it becomes a random tap.
    int roll = below(100);
    if (roll < 30 && !buttons.empty()) {
        send("tap " + centreOf(*buttons[below(int(buttons.size()))]));
    } else if (roll < 48 && !pieces.empty()) {
        const json& p = *pieces[below(int(pieces.size()))];
        send("tap " + point(p["tapPoint"][0].get<double>(), p["tapPoint"][1].get<double>()));
    } else if (roll < 58) {
        send("tap " + randomPoint());
    } else if (roll < 61) {
        send("tap " + extremePoint());
    } else if (roll < 70) {
        // A drag, from a button now and then (a slider's thumb), over random or extreme points.
        send("down " + (!buttons.empty() && below(2)
                            ? centreOf(*buttons[below(int(buttons.size()))])
                            : randomPoint()));
        for (int moves = 1 + below(6); moves > 0; --moves)
            send("move " + (below(8) ? randomPoint() : extremePoint()));
        // One drag in six is never released, so the following events arrive with a touch still
        // down.
        if (below(6))
            send("up " + randomPoint());
    } else if (roll < 75) {
        static const char* phases[] = {"down ", "move ", "up "};
        send(phases[below(3)] + (below(4) ? randomPoint() : extremePoint()));
    } else if (roll < 81) {
        send("key back");
    } else if (roll < 84) {
        // Chosen without regard to the current state, so the same one can come twice in a row.
        send(below(2) ? "background" : "foreground");
        if (below(2))
            send("frames " + std::to_string(below(30)));
    } else if (roll < 95) {
        send(below(2) ? "frames " + std::to_string(below(20))
                      : "wait " + std::to_string(uniform(0, 3)));
    } else {
        solve();
    }
    ++played_;
}

bool Monkey::run() {
    if (!start()) {
        failure_ = "the game did not start";
        return false;
    }
    long sinceStart = 0;
    while (played_ < options_.events) {
        event();
        ++sinceStart;
        // With the default of 3, events 1 to 3 share one dump. Restarts are considered only after
        // a dump, so with 5000 events per game the first comes after event 5001.
        if (played_ % options_.dumpEvery != 0)
            continue;
        bool answering = refresh();
        if (!answering || sinceStart >= options_.restartEvery) {
            // It quit (the back key on the first screen), died or hangs: stop tells which.
            if (!stop())
                return false;
            if (!start()) {
                failure_ = "the game did not start again";
                return false;
            }
            sinceStart = 0;
        }
    }
    // The last game has to end well too, including after events that no dump followed.
    return stop();
}

void Monkey::report() const {
    std::printf("seed %u: %ld events (%ld script lines, %ld rounds painted), %ld game starts\n",
                options_.seed, played_, lines_, solves_, starts_);
    std::printf("screens reached (dumps showing each):\n");
    for (const auto& [name, count] : screens_)
        std::printf("  %-28s %ld\n", name.c_str(), count);
    std::printf("dialogs reached:\n");
    for (const auto& [name, count] : dialogs_)
        std::printf("  %-28s %ld\n", name.c_str(), count);
    if (!failure_.empty())
        std::printf("FAILED: %s\n", failure_.c_str());
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    // Options come in pairs of flag and value. The dump interval is raised to at least 1 because
    // run() takes a remainder by it.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--exe")
            options.exe = value;
        else if (flag == "--seed")
            options.seed = unsigned(std::stoul(value));
        else if (flag == "--events")
            options.events = std::stol(value);
        else if (flag == "--restart-every")
            options.restartEvery = std::stol(value);
        else if (flag == "--dump-every")
            options.dumpEvery = std::max(1, std::stoi(value));
        else {
            std::fprintf(stderr, "monkey: unknown option %s\n", flag.c_str());
            return 2;
        }
    }
    if (options.exe.empty()) {
        std::fprintf(stderr, "usage: monkey --exe GAME [--seed N] [--events N] "
                             "[--restart-every N] [--dump-every N]\n");
        return 2;
    }
    Monkey monkey(options);
    // The report is printed for failed runs as well, since it carries the failure text. A bad
    // command line exits with 2, to tell it from a failed run.
    bool ok = monkey.run();
    monkey.report();
    return ok ? 0 : 1;
}
