// What a real window shows, read back from a virtual X server, is the frame the game drew: after
// the first frames, after many partial updates, after the wipe into the start menu, after a
// button's pressed look, and after the window lost its picture or changed its size.

#include "child_process.h"
#include "engine/render/Image.h"
#include "game_driver.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

// An X window dump: a big-endian header, the window's name, a colour map, then rows of pixels.
struct XwdImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // 0xRRGGBB
};

uint32_t bigEndian(const std::string& data, std::size_t at) {
    auto b = [&](std::size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(data[i])); };
    return b(at) << 24 | b(at + 1) << 16 | b(at + 2) << 8 | b(at + 3);
}

int shiftOf(uint32_t mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Reads the 32-bit true-colour dumps a 24-bit virtual server gives; nothing for anything else.
std::optional<XwdImage> parseXwd(const std::string& data) {
    if (data.size() < 100)
        return std::nullopt;
    auto field = [&](int i) { return bigEndian(data, static_cast<std::size_t>(i) * 4); };
    uint32_t headerSize = field(0), byteOrder = field(7), bitsPerPixel = field(11);
    uint32_t bytesPerLine = field(12), masks[3] = {field(14), field(15), field(16)};
    uint32_t colours = field(19);
    XwdImage image;
    image.width = static_cast<int>(field(4));
    image.height = static_cast<int>(field(5));
    std::size_t start = headerSize + static_cast<std::size_t>(colours) * 12;
    if (bitsPerPixel != 32 || data.size() < start + bytesPerLine * image.height)
        return std::nullopt;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            std::size_t at = start + y * bytesPerLine + x * 4;
            uint32_t v = bigEndian(data, at);
            if (byteOrder == 0) // least significant byte first
                v = __builtin_bswap32(v);
            uint32_t rgb = 0;
            for (uint32_t mask : masks)
                rgb = rgb << 8 | ((v & mask) >> shiftOf(mask));
            image.pixels.push_back(rgb);
        }
    return image;
}

// The first place where the window differs from the frame (placed at its top left, black beyond
// it), or an empty string.
std::string firstDifference(const XwdImage& shown, const engine::Image& frame) {
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            uint32_t want = 0;
            if (x < frame.width && y < frame.height) {
                const uint8_t* p = frame.row(y) + x * 4;
                want = static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
            }
            uint32_t got = shown.pixels[static_cast<std::size_t>(y) * shown.width + x];
            if (got != want) {
                char text[96];
                std::snprintf(text, sizeof text, "at %d,%d the window shows %06x, the frame %06x",
                              x, y, got, want);
                return text;
            }
        }
    return {};
}

class WindowPixels : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // Ends by itself when its last client (the game) has gone. A white screen behind the
        // window, so a part of it the game never painted shows.
        xvfb_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0",
                                     "1600x1200x24", "-nolisten", "tcp", "-terminate", "-wr"});
        auto number = xvfb_->readLine(20000);
        if (!number)
            GTEST_SKIP() << "no virtual X server (the xvfb package): " << xvfb_->err();
        display_ = ":" + *number;
        char pattern[] = "/tmp/huemind-window-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        const char* asan = getenv("ASAN_OPTIONS");
        // The system's display libraries leak on their own: only this child skips the checker.
        game_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{HUEMIND_EXE, "--size", GetParam(), "--script", "-", "--store",
                                     dir_ + "/store"},
            EnvChanges{{"DISPLAY", display_},
                       {"WAYLAND_DISPLAY", std::nullopt},
                       {"SDL_VIDEODRIVER", std::nullopt},
                       {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0"}});
    }

    void TearDown() override {
        if (game_) {
            game_->write("quit\n");
            EXPECT_EQ(game_->wait(), 0) << game_->err();
        }
        if (xvfb_)
            xvfb_->wait(20000);
        if (!dir_.empty())
            std::filesystem::remove_all(dir_);
    }

    // Runs `commands`, then a dump so that they are done when it returns.
    nlohmann::json run(const std::string& commands) {
        game_->write(commands + "\ndump\n");
        auto line = game_->readLine(60000);
        EXPECT_TRUE(line) << game_->err();
        return line ? nlohmann::json::parse(*line) : nlohmann::json{};
    }

    RunResult x11(std::vector<std::string> argv) {
        return runProgram(argv, {{"DISPLAY", display_}});
    }

    std::string windowId() {
        if (window_.empty()) {
            RunResult found = x11({"/usr/bin/xdotool", "search", "--name", "^Huemind$"});
            window_ = found.out.substr(0, found.out.find('\n'));
        }
        return window_;
    }

    // What the window shows now must be the game's current frame.
    void expectWindowShowsFrame(const std::string& when) {
        SCOPED_TRACE(when);
        std::string shot = dir_ + "/frame.png";
        run("shot " + shot);
        auto frame = engine::loadImageFile(shot);
        ASSERT_TRUE(frame);
        RunResult dumped = x11({"/usr/bin/xwd", "-silent", "-id", windowId()});
        ASSERT_EQ(dumped.code, 0) << dumped.err;
        auto shown = parseXwd(dumped.out);
        ASSERT_TRUE(shown) << "not a 32-bit window dump";
        EXPECT_EQ(firstDifference(*shown, *frame), "");
    }

    // The window's size as the X server has it, "WxH".
    std::string windowSize() {
        RunResult geometry = x11({"/usr/bin/xdotool", "getwindowgeometry", windowId()});
        auto at = geometry.out.find("Geometry: ");
        return at == std::string::npos
                   ? geometry.out
                   : geometry.out.substr(at + 10, geometry.out.find('\n', at) - at - 10);
    }

    // Polls for the window to be `size` again, for up to a few seconds; a scripted run takes
    // the window's events only as it runs frames.
    bool windowBecomes(const std::string& size) {
        for (int tries = 0; tries < 50; ++tries) {
            if (windowSize() == size)
                return true;
            run("frames 1");
            usleep(100000);
        }
        return false;
    }

    std::unique_ptr<ChildProcess> xvfb_, game_;
    std::string display_, dir_, window_;
};

TEST_P(WindowPixels, ShowsEveryPresentedFrame) {
    run("frames 1");
    expectWindowShowsFrame("the first frame, sent only where it is not black");
    run("frames 2");
    expectWindowShowsFrame("the loading scene's first frames");
    run("frames 40");
    expectWindowShowsFrame("many partial updates while loading");
    // Each frame of the wipe is drawn whole, in the middle of it too.
    nlohmann::json wiping;
    for (int frame = 0; frame < 200; ++frame) {
        wiping = run("frames 1");
        if (wiping["scene"].value("progress", 0.0) > 0.4)
            break;
    }
    ASSERT_GT(wiping["scene"].value("progress", 0.0), 0.4) << "no wipe into the start menu";
    expectWindowShowsFrame("halfway through the wipe");
    nlohmann::json menu = run("wait 2");
    ASSERT_EQ(menu["scene"]["type"], "StartScene");
    expectWindowShowsFrame("the start menu after the wipe");

    nlohmann::json b = GameDriver::button(menu["scene"], 161)["bounds"];
    float x = b[0].get<float>() + b[2].get<float>() / 2,
          y = b[1].get<float>() + b[3].get<float>() / 2;
    run("down " + std::to_string(x) + " " + std::to_string(y));
    expectWindowShowsFrame("a button pressed");
    run("move 5 5\nup 5 5");
    expectWindowShowsFrame("the touch dragged off and released");

    for (const char* step : {"windowunmap", "windowmap"})
        ASSERT_EQ(x11({"/usr/bin/xdotool", step, "--sync", windowId()}).code, 0);
    run("frames 3");
    expectWindowShowsFrame("the window mapped again");

    // A scripted run keeps its frame size: the larger window shows the frame and black around it.
    ASSERT_EQ(x11({"/usr/bin/xdotool", "windowsize", "--sync", windowId(), "1100", "800"}).code, 0);
    run("frames 3");
    expectWindowShowsFrame("the window resized");
}

// A window set to X11's largest size (65535 x 65535, a 17 GB frame): through the script's `resize`
// and by another client, as a window manager or a tool would. The frame keeps its size, the
// window is asked back to it and shows it, and the game plays on; a size that fits is followed.
TEST_P(WindowPixels, AbsurdSizeKeepsTheFrameAndTheWindowComesBack) {
    run("frames 3");
    std::string frameSize = windowSize();
    run("resize 65535 65535\nframes 3");
    ASSERT_TRUE(windowBecomes(frameSize)) << windowSize();
    run("frames 3");
    expectWindowShowsFrame("after a resize past the limits");

    ASSERT_EQ(x11({"/usr/bin/xdotool", "windowsize", windowId(), "65535", "65535"}).code, 0);
    ASSERT_TRUE(windowBecomes(frameSize)) << windowSize();
    run("frames 3");
    expectWindowShowsFrame("after another client set the window past the limits");

    run("resize 1100 700\nframes 3");
    ASSERT_TRUE(windowBecomes("1100x700")) << windowSize();
    expectWindowShowsFrame("after a resize that fits");
    game_->write("quit\n");
    ASSERT_EQ(game_->wait(), 0) << game_->err();
    const std::string& err = game_->err();
    auto said = err.find("past the largest the engine draws");
    EXPECT_NE(said, std::string::npos) << err;
    EXPECT_EQ(err.find("past the largest", said + 1), std::string::npos) << "said twice: " << err;
    EXPECT_EQ(err.find("window's surface"), std::string::npos) << err;
    game_.reset();
}

// A virtual X server for a player's run and a folder for its store, both gone with it.
class PlayersDisplay {
public:
    // False when there is no virtual X server here.
    bool open() {
        auto number = xvfb_.readLine(20000);
        if (!number)
            return false;
        display_ = ":" + *number;
        char pattern[] = "/tmp/huemind-player-XXXXXX";
        if (!mkdtemp(pattern))
            return false;
        dir_ = pattern;
        return true;
    }
    ~PlayersDisplay() {
        xvfb_.wait(20000); // ends by itself when its last client (the game) has gone
        if (!dir_.empty())
            std::filesystem::remove_all(dir_);
    }
    const std::string& err() const { return xvfb_.err(); }

    // The game as a player starts it, told to end `seconds` later (timeout's exit code, 124).
    std::unique_ptr<ChildProcess> game(const char* seconds, EnvChanges extra = {}) {
        const char* asan = getenv("ASAN_OPTIONS");
        // The system's display libraries leak on their own: only this child skips the checker.
        EnvChanges env{{"DISPLAY", display_},
                       {"WAYLAND_DISPLAY", std::nullopt},
                       {"SDL_VIDEODRIVER", std::nullopt},
                       {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0"}};
        env.insert(env.end(), extra.begin(), extra.end());
        return std::make_unique<ChildProcess>(
            std::vector<std::string>{"/usr/bin/timeout", "-s", "TERM", seconds, HUEMIND_EXE,
                                     "--size", "960x640", "--store", dir_ + "/store"},
            env);
    }
    RunResult x11(const std::vector<std::string>& argv) const {
        return runProgram(argv, {{"DISPLAY", display_}});
    }

private:
    ChildProcess xvfb_{{"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1600x1200x24",
                        "-nolisten", "tcp", "-terminate"}};
    std::string display_, dir_;
};

// A player's window set past the limits: the resize event is refused as the script's was.
TEST(PlayersWindow, AbsurdSizeIsRefusedOnceAndPlayGoesOn) {
    PlayersDisplay screen;
    if (!screen.open())
        GTEST_SKIP() << "no virtual X server (the xvfb package): " << screen.err();
    auto game = screen.game("10");
    RunResult found = screen.x11({"/usr/bin/xdotool", "search", "--sync", "--name", "^Huemind$"});
    std::string window = found.out.substr(0, found.out.find('\n'));
    auto size = [&] {
        RunResult geometry = screen.x11({"/usr/bin/xdotool", "getwindowgeometry", window});
        return geometry.out.find("Geometry: 960x640") != std::string::npos;
    };
    ASSERT_EQ(screen.x11({"/usr/bin/xdotool", "windowsize", window, "65535", "65535"}).code, 0);
    bool back = false;
    for (int tries = 0; tries < 50 && !(back = size()); ++tries)
        usleep(100000);
    EXPECT_TRUE(back) << "the window was not asked back to its frame's size";
    // Ended by the player's usual signal, not by a fault.
    EXPECT_EQ(game->wait(), 124) << game->err();
    const std::string& err = game->err();
    EXPECT_NE(err.find("past the largest the engine draws"), std::string::npos) << err;
    EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err;
    EXPECT_EQ(err.find("window's surface"), std::string::npos) << err;
}

// A player's run: real time, the loader threads, the loading screen's pictures asked for before
// the window opens. It reaches the start menu (every picture counted as loaded) with nothing
// failing to load, and ends cleanly when told to.
TEST(PlayersStart, ReachesTheStartMenuWithEveryPictureLoaded) {
    PlayersDisplay screen;
    if (!screen.open())
        GTEST_SKIP() << "no virtual X server (the xvfb package): " << screen.err();
    // Long enough to load and wipe into the menu many times over, even under a sanitizer.
    auto game = screen.game("4", {{"HUEMIND_TRACE_STARTUP", "1"}});
    EXPECT_EQ(game->wait(), 124) << "not still running when told to end: " << game->err();
    EXPECT_NE(game->err().find("trace: settled StartScene"), std::string::npos) << game->err();
    EXPECT_EQ(game->err().find("texture cache:"), std::string::npos) << game->err();
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowPixels, ::testing::Values("960x640", "1001x607"));

} // namespace
