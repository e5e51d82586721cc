#pragma once
// A fresh stage with one running scene for each test, torn down after it so nothing leaks into
// the next test.

#include "engine/app/Director.h"
#include "engine/scene/Stage.h"

#include <gtest/gtest.h>
#include <optional>

class SceneTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60;

    // A fresh stage shows 960 x 640 design units on as many pixels.
    void SetUp() override {
        stage.emplace();
        scene = engine::Scene::create();
        engine::Director::instance().runWithScene(scene);
    }

    // Here rather than in the destructor, so what a derived fixture holds (a journal the nodes
    // write to) outlives the scenes.
    void TearDown() override { stage.reset(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine::Director::instance().advance(kFrame);
    }

    // Touches at design points without running a frame (drive::tap, by contrast, runs the frames
    // a script's tap runs): one phase, or down and up at once.
    static void sendTouch(engine::TouchPhase phase, engine::Vec2 p) {
        engine::Director::instance().handleTouchInDesign(phase, p);
    }
    static void sendTouchDownUp(engine::Vec2 p) {
        sendTouch(engine::TouchPhase::Began, p);
        sendTouch(engine::TouchPhase::Ended, p);
    }

    std::optional<engine::ScopedStage> stage;
    engine::Scene* scene = nullptr;
};
