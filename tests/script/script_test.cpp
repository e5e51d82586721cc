// Drives the runner through a small demo game: flags, script commands, dumps and shots.

#include "child_process.h"
#include "engine/render/Image.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdlib.h>

using nlohmann::json;

namespace {

constexpr uint8_t kBlue[] = {30, 60, 120};
constexpr uint8_t kGreen[] = {40, 160, 70};
constexpr uint8_t kYellow[] = {250, 200, 40};

// A whole file, empty when it cannot be read.
std::string bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ScriptRun : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/huemind-script-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // The demo draws without assets, but an empty asset folder is a broken installation.
        std::ofstream(dir + "/demo-asset.txt") << "the demo game's asset folder\n";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::vector<std::string> command(std::vector<std::string> extra = {}) {
        std::vector<std::string> argv = {SCRIPT_DEMO, "--store", dir + "/store", "--assets", dir};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return argv;
    }

    RunResult runScript(const std::string& script,
                        std::vector<std::string> extra = {"--headless"}) {
        std::string file = dir + "/script.txt";
        std::ofstream(file) << script;
        extra.insert(extra.end(), {"--script", file});
        return runProgram(command(extra));
    }

    static std::vector<json> dumps(const std::string& out) {
        std::vector<json> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            lines.push_back(json::parse(line));
        return lines;
    }

    static const json* child(const json& node, const std::string& name) {
        for (const json& c : node["children"])
            if (c["name"] == name)
                return &c;
        return nullptr;
    }

    std::string dir;
};

void expectPixel(const engine::Image& image, int x, int y, const uint8_t (&rgb)[3]) {
    const uint8_t* p = image.row(y) + x * 4;
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}),
              (std::vector<int>{rgb[0], rgb[1], rgb[2], 255}))
        << "at " << x << "," << y;
}

TEST_F(ScriptRun, DumpDescribesTheStateAndShotWritesTheFrame) {
    std::string shot = dir + "/frame.png";
    RunResult run = runScript("frames 3\ndump\nshot " + shot + "\n");
    ASSERT_EQ(run.code, 0) << run.err;
    auto lines = dumps(run.out);
    ASSERT_EQ(lines.size(), 1u);
    const json& d = lines[0];
    EXPECT_EQ(d["frame"], 3);
    EXPECT_NEAR(d["time"].get<double>(), 3.0 / 60, 1e-6);
    EXPECT_EQ(d["transitioning"], false);
    EXPECT_EQ(d["stack"], json::array({"DemoScene"}));
    EXPECT_EQ(d["scene"]["type"], "DemoScene");
    EXPECT_EQ(d["scene"]["size"], json::array({960, 640}));
    const json* button = child(d["scene"], "button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ((*button)["bounds"], json::array({190, 430, 100, 100}));

    auto image = engine::loadImageFile(shot);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 960);
    ASSERT_EQ(image->height, 640);
    expectPixel(*image, 240, 160, kYellow); // design (240, 480): rows count from the top
    expectPixel(*image, 240, 480, kBlue);
    expectPixel(*image, 900, 600, kBlue);
}

TEST_F(ScriptRun, TapsUseDesignCoordinatesWithYUp) {
    struct Case {
        const char* tap;
        const uint8_t (&background)[3];
    } cases[] = {
        {"tap 240 480", kGreen}, // on the square
        {"tap 240 160", kBlue},  // its mirror image in y
        {"tap 700 480", kBlue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tap);
        RunResult run = runScript(std::string(c.tap) + "\ndump\n");
        ASSERT_EQ(run.code, 0) << run.err;
        auto lines = dumps(run.out);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]["frame"], 2); // down, a frame, up, a frame
        const json* background = child(lines[0]["scene"], "background");
        ASSERT_NE(background, nullptr);
        EXPECT_EQ((*background)["color"],
                  json::array({c.background[0], c.background[1], c.background[2]}));
    }
}

TEST_F(ScriptRun, CommandsAdvanceTheVirtualClock) {
    struct Case {
        const char* script;
        std::vector<int> frames; // of each dump line
        int code;
        const char* err = "";
    } cases[] = {
        {"wait 0.5\ndump\nwait 1\ndump\n", {30, 90}, 0},
        {"  # a comment\n\nframes 7 # seven\r\ndump\n", {7}, 0},
        {"down 10 10\nmove 20 20\nup 20 20\ndump\n", {3}, 0},
        // In the background the frame loop is stopped: frames pass, the clock does not.
        {"frames 5\nbackground\nframes 10\ndump\nforeground\nframes 1\ndump\n", {5, 6}, 0},
        {"dump\nquit\ndump\n", {0}, 0},
        // A resize, like a window's, is followed by one frame.
        {"resize 800 800\ndump\n", {1}, 0},
        // The demo ends itself on the back key, which ends the run.
        {"dump\nkey back\ndump\n", {0}, 0},
        // A shot that cannot be written is reported; the run goes on but does not succeed.
        {"shot /nonexistent-dir/a.png\ndump\n", {0}, 1, "cannot write '/nonexistent-dir/a.png'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        RunResult run = runScript(c.script);
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        std::vector<int> frames;
        for (const json& d : dumps(run.out))
            frames.push_back(d["frame"]);
        EXPECT_EQ(frames, c.frames);
    }
}

TEST_F(ScriptRun, BadLineStopsTheRunNamingIt) {
    // A runaway line is named by its start: the message stays short.
    const std::string runaway = "jump " + std::string(10 << 20, 'x');
    const std::string bad[] = {
        "jump 3",         "frames -1",  "frames 2.5",     "frames",         "frames 1 2",
        "wait -1",        "wait x",     "tap 10",         "tap a b",        "key esc",
        "dump now",       "shot",       "resize 640",     "resize 0 640",   "resize 65536 640",
        "resize 64.5 64", "tap 1e39 0", "move 1e39 1e39", "down 0 -3.5e38", "key 6",
        "key tab tab",    "key Enter",  runaway};
    for (const std::string& line : bad) {
        std::string start = line.substr(0, 40);
        SCOPED_TRACE(start);
        RunResult run = runScript("dump\n# fine so far\n" + line + "\ndump\n");
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.err.find("line 3"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(start), std::string::npos) << run.err;
        EXPECT_LT(run.err.size(), 400u);
        EXPECT_EQ(dumps(run.out).size(), 1u); // the lines before it ran, none after
    }
}

// Where the script comes from and where its dumps go: a source that cannot be read is a bad
// script (2), output that cannot be written fails the run (1), a byte-order mark is no command;
// and a run without its assets is a broken installation (1).
TEST_F(ScriptRun, ScriptSourcesAndOutputs) {
    std::filesystem::create_directory(dir + "/folder");
    std::ofstream(dir + "/marked.txt") << "\xEF\xBB\xBF"
                                          "dump\n";
    std::ofstream(dir + "/dumps.txt") << "dump\nframes 1\ndump\n";
    auto withAssets = [&](const std::string& assets) {
        return std::vector<std::string>{SCRIPT_DEMO, "--headless", "--store",  dir + "/store",
                                        "--assets",  assets,       "--script", dir + "/dumps.txt"};
    };
    auto shell = [&](const std::string& redirect, const std::string& script) {
        std::string line;
        for (const std::string& arg : command({"--headless", "--script", script}))
            line += "'" + arg + "' ";
        return std::vector<std::string>{"/bin/sh", "-c", "exec " + line + redirect};
    };
    struct Case {
        const char* name;
        std::vector<std::string> argv;
        int code;
        const char* message;
        std::size_t dumps;
    } cases[] = {
        {"a folder", command({"--headless", "--script", dir + "/folder"}), 2, "cannot read", 0},
        {"endless bytes", command({"--headless", "--script", "/dev/zero"}), 2, "longer than", 0},
        {"a byte-order mark", command({"--headless", "--script", dir + "/marked.txt"}), 0, "", 1},
        {"a full disk", shell(">/dev/full", dir + "/dumps.txt"), 1, "dump: cannot write", 0},
        {"an empty asset folder", withAssets(dir + "/folder"), 1, "asset folder", 0},
        {"no asset folder", withAssets(dir + "/none"), 1, "asset folder", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult run = runProgram(c.argv);
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(dumps(run.out).size(), c.dumps);
    }
}

TEST_F(ScriptRun, StandardInputIsAnsweredLineByLine) {
    ChildProcess game(command({"--headless", "--script", "-"}));
    game.write("frames 2\ndump\n");
    auto first = game.readLine(60000);
    ASSERT_TRUE(first);
    EXPECT_EQ(json::parse(*first)["frame"], 2);
    // Sent only after the answer came back: the runner does not wait for the end of input.
    game.write("tap 240 480\ndump\n");
    auto second = game.readLine(60000);
    ASSERT_TRUE(second);
    json d = json::parse(*second);
    EXPECT_EQ(d["frame"], 4);
    EXPECT_EQ((*child(d["scene"], "background"))["color"],
              json::array({kGreen[0], kGreen[1], kGreen[2]}));
    EXPECT_EQ(game.wait(), 0) << game.err();
}

TEST_F(ScriptRun, SizeSetsTheSurfaceInPixels) {
    std::string shot = dir + "/wide.png";
    RunResult run = runScript("dump\nshot " + shot + "\n", {"--headless", "--size", "1280x720"});
    ASSERT_EQ(run.code, 0) << run.err;
    auto lines = dumps(run.out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["scene"]["size"], json::array({1138, 640}));
    auto image = engine::loadImageFile(shot);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 1280);
    EXPECT_EQ(image->height, 720);
}

// A size past the engine's limits (X11's largest window) keeps the frame's size and says so once;
// a size that fits is followed again, and a later one past the limits is said again.
TEST_F(ScriptRun, ResizePastTheLimitsKeepsTheFrame) {
    const std::string kept = dir + "/kept.png", fitted = dir + "/fitted.png";
    RunResult run =
        runScript("resize 65535 65535\nresize 20000 100\nresize 8193 8193\nshot " + kept +
                  "\nresize 800 600\nshot " + fitted + "\nresize 65535 65535\ndump\n");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(dumps(run.out).size(), 1u);
    for (auto [file, width, height] : {std::tuple(kept, 960, 640), std::tuple(fitted, 800, 600)}) {
        auto image = engine::loadImageFile(file);
        ASSERT_TRUE(image) << file;
        EXPECT_EQ(image->width, width);
        EXPECT_EQ(image->height, height);
    }
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = run.err.find("past the largest", at)) != std::string::npos; ++at)
        ++lines;
    EXPECT_EQ(lines, 2u) << run.err;
    EXPECT_NE(run.err.find("the frame stays 800 x 600"), std::string::npos) << run.err;
}

TEST_F(ScriptRun, BadCommandLineExitsWithUsage) {
    struct Case {
        std::vector<std::string> args;
        const char* named;
    } cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--headless", "stray"}, "stray"},
        {{"--size"}, "--size"},
        {{"--size", "12x"}, "12x"},
        {{"--size", "0x640"}, "0x640"},
        {{"--size", "960x640x2"}, "960x640x2"},
        {{"--script"}, "--script"},
        {{"--store"}, "--store"},
        {{"--headless", "--script", "/nonexistent-dir/s.txt"}, "/nonexistent-dir/s.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        RunResult run = runProgram(command(c.args));
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
    RunResult help = runProgram(command({"--help"}));
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("usage:"), std::string::npos);
    RunResult version = runProgram(command({"--version"}));
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "huemind-demo 0.1\n"); // the application's name and version
}

// Every way of running headless gives the same run: the desktop executable with --headless, and
// the headless one with or without the flag. The headless one must not need a windowing library.
TEST_F(ScriptRun, HeadlessRunsMatchWhicheverExecutableRunsThem) {
    auto script = [&](const std::string& shot) {
        return "frames 2\ntap 240 480\nwait 0.25\ndump\nshot " + shot + "\n";
    };
    struct Case {
        const char* what;
        const char* program;
        std::vector<std::string> flags;
    } cases[] = {
        {"desktop --headless", SCRIPT_DEMO, {"--headless"}},
        {"headless --headless", SCRIPT_DEMO_HEADLESS, {"--headless"}},
        {"headless, no flag", SCRIPT_DEMO_HEADLESS, {}},
    };
    std::string firstOut, firstShot;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string shot = dir + "/" + std::to_string(&c - cases) + ".png";
        std::string file = dir + "/script.txt";
        std::ofstream(file) << script(shot);
        std::vector<std::string> argv = {c.program, "--store", dir + "/store", "--assets", dir};
        argv.insert(argv.end(), c.flags.begin(), c.flags.end());
        argv.insert(argv.end(), {"--script", file});
        // No display at all: the headless paths must not try to open one.
        RunResult run = runProgram(argv, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
        ASSERT_EQ(run.code, 0) << run.err;
        ASSERT_FALSE(bytes(shot).empty());
        if (firstOut.empty()) {
            firstOut = run.out;
            firstShot = bytes(shot);
        }
        EXPECT_EQ(run.out, firstOut);
        EXPECT_EQ(bytes(shot), firstShot);
    }
    EXPECT_EQ(bytes(SCRIPT_DEMO_HEADLESS).find("libSDL2"), std::string::npos);
}

// The window runs the same commands on the same virtual clock. The off-screen driver gives a real
// window, renderer and texture without a display; the system libraries behind it leak on their
// own, so only this child runs without the leak checker.
TEST_F(ScriptRun, WindowedRunMatchesHeadless) {
    auto script = [&](const std::string& shot) {
        return "frames 2\ntap 240 480\nwait 0.25\ndump\nshot " + shot + "\n";
    };
    std::string headlessShot = dir + "/headless.png", windowShot = dir + "/window.png";
    RunResult headless = runScript(script(headlessShot));
    ASSERT_EQ(headless.code, 0) << headless.err;

    std::string file = dir + "/window.txt";
    std::ofstream(file) << script(windowShot);
    const char* asan = getenv("ASAN_OPTIONS");
    RunResult window =
        runProgram(command({"--script", file}),
                   {{"SDL_VIDEODRIVER", "offscreen"},
                    {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0"}});
    if (window.code == 1 && window.err.find("no display") != std::string::npos)
        GTEST_SKIP() << "no off-screen window here: " << window.err;
    ASSERT_EQ(window.code, 0) << window.err;
    EXPECT_EQ(window.out, headless.out);
    EXPECT_FALSE(bytes(windowShot).empty());
    EXPECT_EQ(bytes(windowShot), bytes(headlessShot));
}

TEST_F(ScriptRun, NoDisplaySaysSoInOneLine) {
    std::string file = dir + "/script.txt";
    std::ofstream(file) << "quit\n";
    RunResult run =
        runProgram(command({"--script", file}),
                   {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", std::nullopt}});
    if (run.code == 0)
        GTEST_SKIP() << "this machine has a display without X11 or Wayland";
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
}

} // namespace
