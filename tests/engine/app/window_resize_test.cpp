// The frame resized under a running scene: the scene keeps its layout and is drawn whole, fitted
// and centred on its background colour; touches reach it where it is shown; later redraws of
// parts match a whole draw; a scene made afterwards fills the new frame.

#include "engine/app/Director.h"
#include "engine/app/Transition.h"
#include "engine/input/Touch.h"
#include "engine/scene/Scene.h"
#include "scene_fixture.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr Color4B kBackground{40, 90, 200, 255};
constexpr Color4B kMarker{250, 30, 30, 255};

struct Pixel {
    int r, g, b;
    bool operator==(const Pixel&) const = default;
};

Pixel at(const Image& frame, int x, int y) {
    const uint8_t* p = frame.row(y) + static_cast<std::size_t>(x) * 4;
    return {p[0], p[1], p[2]};
}

// A 960 x 640 scene on a blue background with a red square, 100 units wide, at (430, 270): its
// centre is the centre of the scene. The square records where touches land in it.
struct MarkedScene {
    Scene* scene = nullptr;
    ColorLayer* marker = nullptr;
    std::vector<Vec2> touches;

    MarkedScene() {
        scene = Scene::create();
        scene->addChild(ColorLayer::create(kBackground));
        marker = ColorLayer::create(kMarker);
        marker->setContentSize({100, 100});
        marker->setPosition({430, 270});
        scene->addChild(marker);
        auto* listener = TouchListener::create();
        listener->onTouchBegan = [this](Touch& touch, Event&) {
            touches.push_back(marker->convertToNodeSpace(touch.getLocation()));
            return true;
        };
        marker->addTouchListener(listener);
    }
};

struct Surface {
    int width, height;
    float scale, left, bottom; // where the 960 x 640 scene lands: pixels per unit, margins
};

// From 960 x 640 to a square, a tablet, a 21:9 phone, a smaller and a taller 3:2 frame.
const Surface kSurfaces[] = {
    {800, 800, 800.0f / 960, 0, 133},    {1024, 768, 1024.0f / 960, 0, 42},
    {2560, 1080, 1080.0f / 640, 470, 0}, {480, 320, 0.5f, 0, 0},
    {640, 1000, 640.0f / 960, 0, 286},
};

class WindowResize : public SceneTest {
protected:
    Image frame;
};

TEST_F(WindowResize, TheRunningSceneIsFittedWholeOnItsBackgroundAndTouchedWhereItIsShown) {
    Director& director = Director::instance();
    for (const Surface& s : kSurfaces) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        director.setFrameSize(960, 640);
        MarkedScene marked;
        director.replaceScene(marked.scene);
        director.render(frame);

        director.setFrameSize(s.width, s.height);
        director.render(frame);
        ASSERT_EQ(frame.width, s.width);
        ASSERT_EQ(frame.height, s.height);
        EXPECT_EQ(marked.scene->getContentSize(), Size(960, 640)) << "the layout is kept";

        // The corners are the scene's background (inside it or in its margins), its centre the
        // marker.
        const Pixel background{kBackground.r, kBackground.g, kBackground.b};
        for (auto [x, y] :
             {std::pair{0, 0}, {s.width - 1, 0}, {0, s.height - 1}, {s.width - 1, s.height - 1}})
            EXPECT_EQ(at(frame, x, y), background) << x << "," << y;
        EXPECT_EQ(at(frame, s.width / 2, s.height / 2), (Pixel{kMarker.r, kMarker.g, kMarker.b}));
        // The marker's corners land where the fit puts them.
        int markerLeft = static_cast<int>(std::lround(s.left + 430 * s.scale));
        int markerTop = static_cast<int>(std::lround(s.height - s.bottom - 370 * s.scale));
        EXPECT_EQ(at(frame, markerLeft + 1, markerTop + 1),
                  (Pixel{kMarker.r, kMarker.g, kMarker.b}));
        EXPECT_EQ(at(frame, markerLeft - 2, markerTop - 2), background);

        // A touch at a pixel reaches the design point shown there.
        director.handleTouch(TouchPhase::Began, s.left + 440 * s.scale,
                             s.height - s.bottom - 290 * s.scale);
        director.handleTouch(TouchPhase::Ended, 0, 0);
        ASSERT_EQ(marked.touches.size(), 1u);
        EXPECT_NEAR(marked.touches[0].x, 10, 0.01f);
        EXPECT_NEAR(marked.touches[0].y, 20, 0.01f);
    }
}

TEST_F(WindowResize, ChangesAfterTheResizeRedrawOnlyTheirPartAndMatchAWholeDraw) {
    Director& director = Director::instance();
    MarkedScene marked;
    director.replaceScene(marked.scene);
    director.render(frame);
    director.setFrameSize(800, 800);
    director.render(frame);

    marked.marker->setPosition({100, 400});
    ASSERT_TRUE(director.render(frame));
    PixelRect redrawn = director.getLastRedrawnRegion();
    EXPECT_LT(redrawn.width * redrawn.height, frame.width * frame.height / 4);
    Image whole;
    director.renderAll(whole);
    EXPECT_EQ(frame.pixels, whole.pixels);
}

TEST_F(WindowResize, ASceneMadeAfterTheResizeFillsTheFrame) {
    Director& director = Director::instance();
    director.setFrameSize(800, 800);
    MarkedScene marked;
    director.replaceScene(marked.scene);
    EXPECT_EQ(marked.scene->getContentSize(), Size(640, 640));
    director.render(frame);
    // The marker, laid out for 960 units, now sits right of the centre: no margins, no fit.
    EXPECT_EQ(at(frame, 600, 400), (Pixel{kMarker.r, kMarker.g, kMarker.b}));
    director.handleTouch(TouchPhase::Began, 600, 400);
    ASSERT_EQ(marked.touches.size(), 1u);
    EXPECT_NEAR(marked.touches[0].x, 600 / 1.25f - 430, 0.01f);
}

TEST_F(WindowResize, ATransitionFromAFittedSceneShowsItsMarginsInItsBackground) {
    Director& director = Director::instance();
    MarkedScene old;
    director.replaceScene(old.scene);
    director.render(frame);
    director.setFrameSize(800, 800);
    MarkedScene incoming;
    director.replaceScene(RadialWipeTransition::create(1, incoming.scene));
    frames(1);
    director.render(frame);
    // Early in the wipe the outgoing scene still covers the top corners, the incoming one (which
    // fills the frame) shows where the wipe has passed; nothing is black.
    for (int y = 0; y < frame.height; y += 7)
        for (int x = 0; x < frame.width; x += 7)
            ASSERT_NE(at(frame, x, y), (Pixel{0, 0, 0})) << x << "," << y;
    EXPECT_EQ(at(frame, 5, 5), (Pixel{kBackground.r, kBackground.g, kBackground.b}));
    // The outgoing scene is still fitted: its marker, left of and below the centre, sits where
    // the fit put it.
    EXPECT_EQ(at(frame, 367, 434), (Pixel{kMarker.r, kMarker.g, kMarker.b}));
}

} // namespace
