// Every screen of the game at every screen shape we ship for, from a 1:1 desktop window to a 21:9
// phone, in Chinese and in English, read from the dumps' bounds: whatever draws lies inside the
// visible area, no two buttons or labels overlap, a dialog holds its contents on its panel, and
// each help page keeps to its own quarter of the screen.

#include "game_driver.h"
#include "screen_layout.h"

#include <gtest/gtest.h>

using nlohmann::json;
using namespace screen_layout;

namespace {

struct ScreenShape {
    const char* size;  // pixels
    float designWidth; // 640 high, the width following the aspect ratio
    const char* name;
};

const ScreenShape kShapes[] = {
    {"960x640", 960, "ThreeByTwo"},      {"1280x720", 1138, "SixteenByNine"},
    {"1024x768", 854, "FourByThree"},    {"800x800", 640, "Square"},
    {"2400x1080", 1423, "TwentyByNine"}, {"2560x1080", 1518, "TwentyOneByNine"},
};

struct ScreenCase {
    ScreenShape shape;
    bool english;
};

void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.shape.size << (c.english ? " in English" : "");
}

std::vector<ScreenCase> everyCase() {
    std::vector<ScreenCase> cases;
    for (bool english : {false, true})
        for (const ScreenShape& shape : kShapes)
            cases.push_back({shape, english});
    return cases;
}

class EveryScreen : public ::testing::TestWithParam<ScreenCase> {
protected:
    EveryScreen() : game({}, shape().size) {}

    static const ScreenShape& shape() { return GetParam().shape; }

    // The settled scene, laid out for this shape's width.
    json settled(const std::string& top) {
        json scene = game.settled(top);
        EXPECT_EQ(scene["size"], json({shape().designWidth, kDesignHeight}));
        return scene;
    }

    json press(const json& tree, int tag, const std::string& next) {
        game.tapCentre(GameDriver::button(tree, tag));
        return settled(next);
    }

    void check(const std::string& screenName, const json& tree) {
        SCOPED_TRACE(screenName + " at " + shape().size +
                     (GetParam().english ? " in English" : ""));
        expectFits(tree, shape().designWidth);
    }

    GameDriver game;
};

TEST_P(EveryScreen, FitsTheVisibleAreaWithNothingOverlapping) {
    float w = shape().designWidth, h = kDesignHeight;
    game.run("frames 3");
    check("loading", game.dump()["scene"]);
    json screen = settled("StartScene");
    if (GetParam().english)
        screen = press(screen, 163, "StartScene"); // the language button
    check("start menu", screen);

    screen = press(screen, 161, "HuemindMainScene");
    check("memory menu", screen);
    screen = press(screen, 4, "HuemindHelpScene");
    check("help", screen);
    {
        SCOPED_TRACE(std::string("help pages at ") + shape().size);
        auto pages = GameDriver::find(screen, [](const json& n) {
            std::string image = n.value("image", "");
            return image.rfind("help", 0) == 0 || image.rfind("en/help", 0) == 0; // or its twin
        });
        ASSERT_EQ(pages.size(), 4u);
        // In order: top left, top right, bottom left, bottom right. Each within its own quarter,
        // so none overlaps another; none stretched.
        const Box quarters[] = {{0, h / 2, w / 2, h / 2},
                                {w / 2, h / 2, w / 2, h / 2},
                                {0, 0, w / 2, h / 2},
                                {w / 2, 0, w / 2, h / 2}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(inside(boxOf(pages[i]), quarters[i])) << describe(pages[i]);
            EXPECT_EQ(pages[i]["scale"][0], pages[i]["scale"][1]) << describe(pages[i]);
        }
    }
    game.tapCentre(GameDriver::topRightButton(screen));
    screen = settled("HuemindMainScene");

    // The hard level has the figures whose pieces reach furthest out.
    screen = press(screen, 3, "HuemindGameScene");
    check("memory figure", screen);
    std::vector<json> pieces = GameDriver::pieces(screen);
    ASSERT_FALSE(pieces.empty());
    game.tap(pieces[0]["tapPoint"][0], pieces[0]["tapPoint"][1]); // clears the figure
    game.tap(pieces[0]["tapPoint"][0], pieces[0]["tapPoint"][1]); // paints one piece
    screen = settled("HuemindGameScene");
    check("memory fill", screen);
    screen = press(screen, 100, "HuemindResultScene");
    check("result", screen);
    {
        auto captions = GameDriver::find(screen, [](const json& n) {
            for (const char* caption : {"参考答案", "你的答案", "Correct answer", "Your answer"})
                if (n.value("text", "") == caption)
                    return true;
            return false;
        });
        ASSERT_EQ(captions.size(), 2u);
        EXPECT_EQ(captions[0]["pos"][1], captions[1]["pos"][1]) << "captions on one line";
        // Not merely apart from the continue button below it: a corner margin away.
        Box answer = boxOf(captions[1]), next = boxOf(GameDriver::button(screen, 100));
        EXPECT_TRUE(answer.right() + 10 <= next.x + kSlack || next.top() + 10 <= answer.y + kSlack)
            << describe(captions[1]) << " crowds the continue button at "
            << GameDriver::button(screen, 100)["bounds"];
    }
    screen = press(screen, 100, "HuemindGameScene");
    screen = press(screen, 103, "HuemindMainScene");
    game.tapCentre(GameDriver::topRightButton(screen));
    screen = settled("StartScene");

    screen = press(screen, 160, "ChanllegeTypeScene");
    // The countdown's digits pulse up to three times their size: look at it through its 4 s.
    for (int look = 0; look < 24; ++look) {
        check("countdown", game.dump()["scene"]);
        game.run("frames 10");
    }
    screen = settled("ChanllegeTypeScene");
    ASSERT_TRUE(GameDriver::first(screen, "ReadyGo").is_null());
    check("challenge", screen);

    game.tapCentre(GameDriver::button(screen, 103));
    game.run("wait 0.6"); // the dialog pops in
    screen = settled("ChanllegeTypeScene");
    check("give-up prompt", screen);
    game.tapCentre(GameDriver::button(screen, 135)); // go on
    screen = settled("ChanllegeTypeScene");
    game.paintRight(game.dump());
    game.run("wait 0.6");
    screen = settled("ChanllegeTypeScene");
    check("success dialog", screen);
    game.tapCentre(GameDriver::button(screen, 131)); // next figure
    screen = settled("ChanllegeTypeScene");
    pieces = GameDriver::pieces(screen);
    ASSERT_FALSE(pieces.empty());
    game.tap(pieces[0]["tapPoint"][0], pieces[0]["tapPoint"][1]);
    game.tapCentre(GameDriver::button(screen, 100)); // done, all white: the run ends
    game.run("wait 0.6");
    screen = settled("ChanllegeTypeScene");
    check("failure dialog", screen);

    screen = press(screen, 133, "HuemindSettingScene");
    check("time settings", screen);
    EXPECT_EQ(game.quit(), 0) << game.errors();
}

INSTANTIATE_TEST_SUITE_P(ScreenShapes, EveryScreen, ::testing::ValuesIn(everyCase()),
                         [](const auto& info) {
                             return std::string(info.param.shape.name) +
                                    (info.param.english ? "InEnglish" : "");
                         });

} // namespace
