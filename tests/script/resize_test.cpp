// A window resized while a game scene is up, driven through the script's `resize`: the scene keeps
// its layout and is shown whole, scaled to fit the new surface and centred on its background
// colour; it plays on as before; the scene after it lays out for the new size.

#include "game_driver.h"
#include "pictures.h"
#include "screen_layout.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using nlohmann::json;
using namespace screen_layout;

namespace {

constexpr float kStartWidth = 960; // the design width the game starts with (960 x 640 pixels)

struct Surface {
    int width, height;
};

// Where a scene laid out `layoutWidth` x 640 design units lands on a surface: scaled to fit,
// centred.
struct Placement {
    float scale, left, bottom; // pixels per design unit; margins in pixels

    static Placement fit(float layoutWidth, Surface s) {
        float scale = std::min(s.width / layoutWidth, s.height / kDesignHeight);
        return {scale, (s.width - layoutWidth * scale) / 2, (s.height - kDesignHeight * scale) / 2};
    }
    // The surface pixel (x right, y down) showing a design point.
    std::pair<int, int> pixelOf(float x, float y, Surface s) const {
        return {static_cast<int>(std::floor(left + x * scale)),
                static_cast<int>(std::floor(s.height - bottom - y * scale))};
    }
};

// The design width a new scene gets on this surface: 640 high, the width following its shape.
float designWidthFor(Surface s) {
    float scale = static_cast<float>(s.height) / kDesignHeight;
    return std::ceil(static_cast<float>(s.width) / scale);
}

struct Shot {
    pictures::Picture picture;
    Surface surface;

    const std::uint8_t* at(std::pair<int, int> p) const { return picture.pixel(p.first, p.second); }
};

std::string rgb(const std::uint8_t* p) {
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

class ResizeFixture {
public:
    ResizeFixture()
        : dir(std::filesystem::temp_directory_path() /
              ("huemind-resize-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir);
    }
    ~ResizeFixture() { std::filesystem::remove_all(dir); }

    Shot shoot(const Surface& surface) {
        std::string file = (dir / ("shot" + std::to_string(shots++) + ".png")).string();
        game.run("shot " + file);
        game.dump(); // answered after the shot is written
        return {pictures::load(file), surface};
    }

    GameDriver game;

private:
    std::filesystem::path dir;
    int shots = 0;
};

// Everything outside the fitted scene is the scene's white background: no black, no stale frame.
void expectMarginsWhite(const Shot& shot, const Placement& at) {
    int left = static_cast<int>(std::floor(at.left)), bottom = static_cast<int>(at.bottom);
    int right = shot.surface.width - 1 - left, top = bottom;
    for (int y = 0; y < shot.surface.height; y += 3)
        for (int x = 0; x < shot.surface.width; x += 3) {
            // One pixel of slack on each side for the rounding of the scene's edges.
            bool margin = x < left - 1 || x > right + 1 || y < top - 1 ||
                          y > shot.surface.height - 1 - bottom + 1;
            if (!margin)
                continue;
            const std::uint8_t* p = shot.at({x, y});
            ASSERT_TRUE(p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 255)
                << "margin pixel " << x << "," << y << " is " << rgb(p);
        }
}

// Every piece lies on the surface, and at its touch point shows the colour it is tinted with.
void expectPiecesShown(const json& scene, const Shot& shot, const Placement& at) {
    std::vector<json> pieces = GameDriver::pieces(scene);
    ASSERT_FALSE(pieces.empty());
    for (const json& piece : pieces) {
        Box b = boxOf(piece);
        auto [x0, y1] = at.pixelOf(b.x, b.y, shot.surface);
        auto [x1, y0] = at.pixelOf(b.right(), b.top(), shot.surface);
        EXPECT_TRUE(x0 >= 0 && y0 >= 0 && x1 <= shot.surface.width && y1 <= shot.surface.height)
            << describe(piece) << " is cut off";
        const std::uint8_t* p =
            shot.at(at.pixelOf(piece["tapPoint"][0], piece["tapPoint"][1], shot.surface));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(p[i], piece["color"][i].get<int>(), 3)
                << describe(piece) << " shows " << rgb(p);
    }
}

// Each button is drawn where the placement puts it: a good part of its box is not background.
void expectButtonsDrawn(const json& scene, const Shot& shot, const Placement& at) {
    for (const json& button : GameDriver::find(scene, GameDriver::isButton)) {
        Box b = boxOf(button);
        auto [x0, y1] = at.pixelOf(b.x, b.y, shot.surface);
        auto [x1, y0] = at.pixelOf(b.right(), b.top(), shot.surface);
        int drawn = 0, all = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, shot.surface.height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, shot.surface.width); ++x, ++all) {
                const std::uint8_t* p = shot.at({x, y});
                drawn += !(p[0] == 255 && p[1] == 255 && p[2] == 255);
            }
        EXPECT_GT(drawn * 4, all) << describe(button) << " is not drawn where it belongs";
    }
}

struct ResizeCase {
    const char* name;
    bool challenge; // else a memory game
    Surface to;
};

const ResizeCase kCases[] = {
    {"MemoryToSquare", false, {800, 800}},
    {"MemoryToTwentyOneByNine", false, {2560, 1080}},
    {"ChallengeToFourByThree", true, {1024, 768}},
    {"ChallengeToTwentyByNine", true, {2400, 1080}},
};

void PrintTo(const ResizeCase& c, std::ostream* out) {
    *out << c.name;
}

class ResizeDuringPlay : public ::testing::TestWithParam<ResizeCase>, protected ResizeFixture {
protected:
    // From the start menu to a figure shown in its colours.
    json reachFigure() {
        json screen = game.settled("StartScene");
        if (!GetParam().challenge) {
            game.tapCentre(GameDriver::button(screen, 161));
            game.tapCentre(GameDriver::button(game.settled("HuemindMainScene"), 3));
            return game.settled(figureScene());
        }
        game.tapCentre(GameDriver::button(screen, 160));
        screen = game.settled(figureScene());
        for (int tries = 0; tries < 60 && !GameDriver::first(screen, "ReadyGo").is_null();
             ++tries) {
            game.run("wait 0.1");
            screen = game.dump()["scene"];
        }
        EXPECT_TRUE(GameDriver::first(screen, "ReadyGo").is_null()) << "the countdown never ended";
        return screen;
    }

    std::string figureScene() const {
        return GetParam().challenge ? "ChanllegeTypeScene" : "HuemindGameScene";
    }
};

TEST_P(ResizeDuringPlay, KeepsTheSceneWholeAndPlayableAndTheNextSceneFillsTheNewSize) {
    const Surface to = GetParam().to;
    const bool challenge = GetParam().challenge;
    json screen = reachFigure();

    // The figure in its colours, the window resized under it.
    game.run("resize " + std::to_string(to.width) + " " + std::to_string(to.height));
    Shot shot = shoot(to);
    screen = game.settled(figureScene());
    ASSERT_EQ(shot.picture.width, to.width);
    ASSERT_EQ(shot.picture.height, to.height);
    EXPECT_EQ(screen["size"], json({kStartWidth, kDesignHeight})) << "the scene keeps its layout";
    const Placement fitted = Placement::fit(kStartWidth, to);
    expectMarginsWhite(shot, fitted);
    expectPiecesShown(screen, shot, fitted);
    expectButtonsDrawn(screen, shot, fitted);

    // It plays on: the first touch clears the figure, a chosen colour then paints the piece. In
    // the challenge a wrong one, so that no dialog covers the piece yet.
    json piece = GameDriver::pieces(screen)[0];
    const int right = GameDriver::paletteIndex(piece["oriColor"]);
    const int colour = challenge ? (right + 1) % 5 : 1; // the palette has five colours
    game.tap(piece["tapPoint"][0], piece["tapPoint"][1]);
    game.tapCentre(GameDriver::button(screen, 120 + colour));
    game.tap(piece["tapPoint"][0], piece["tapPoint"][1]);
    shot = shoot(to);
    screen = game.settled(figureScene());
    EXPECT_EQ(GameDriver::paletteIndex(GameDriver::pieces(screen)[0]["shapeColor"]), colour);
    expectPiecesShown(screen, shot, fitted);

    const float newWidth = designWidthFor(to);
    const Placement full{static_cast<float>(to.height) / kDesignHeight, 0, 0};
    if (challenge) {
        // The first figure has one piece: painted right, it opens the success dialog, made after
        // the resize, on the scene as the scene is laid out.
        game.tapCentre(GameDriver::button(screen, 120 + right));
        game.tap(piece["tapPoint"][0], piece["tapPoint"][1]);
        game.run("wait 0.6");
        screen = game.settled(figureScene());
        json dialog = GameDriver::first(screen, "PopupLayer");
        ASSERT_FALSE(dialog.is_null());
        EXPECT_EQ(dialog["bounds"], json({0, 0, kStartWidth, kDesignHeight}));
        Box panel = boxOf(GameDriver::first(dialog, "NineSliceSprite"));
        EXPECT_FLOAT_EQ(panel.x + panel.w / 2, kStartWidth / 2);
        expectFits(screen, kStartWidth);

        // Given up, the start menu that follows lays out for the new size.
        game.tapCentre(GameDriver::button(screen, 131)); // next figure
        game.tapCentre(GameDriver::button(game.settled(figureScene()), 103));
        game.run("wait 0.6");
        game.tapCentre(GameDriver::button(game.settled(figureScene()), 134));
        screen = game.settled("StartScene");
        EXPECT_EQ(screen["size"], json({newWidth, kDesignHeight}));
        expectFits(screen, newWidth);
        expectButtonsDrawn(screen, shoot(to), full);
        EXPECT_EQ(game.quit(), 0) << game.errors();
        return;
    }
    // Done: the result scene pushed over it lays out for the new size.
    game.tapCentre(GameDriver::button(screen, 100));
    screen = game.settled("HuemindResultScene");
    EXPECT_EQ(screen["size"], json({newWidth, kDesignHeight}));
    expectFits(screen, newWidth);
    shot = shoot(to);
    expectPiecesShown(screen, shot, full);
    expectButtonsDrawn(screen, shot, full);
    // Closed, it uncovers the game scene as it was: still fitted.
    game.tapCentre(GameDriver::button(screen, 100));
    screen = game.settled(figureScene());
    shot = shoot(to);
    expectMarginsWhite(shot, fitted);
    expectPiecesShown(screen, shot, fitted);
    EXPECT_EQ(game.quit(), 0) << game.errors();
}

INSTANTIATE_TEST_SUITE_P(Resize, ResizeDuringPlay, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
