#pragma once
// A clean director with one running scene, torn down after each test so nothing leaks.

#include "engine/app/Director.h"
#include "engine/core/Ref.h"

#include <gtest/gtest.h>

class SceneTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override {
        auto& director = engine::Director::instance();
        director.reset();
        director.setFrameSize(960, 640);
        director.setDesignResolutionSize(960, 640, engine::ResolutionPolicy::FixedHeight);
        scene = engine::Scene::create();
        director.runWithScene(scene);
    }

    void TearDown() override {
        engine::Director::instance().reset();
        engine::AutoreleasePool::drain();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine::Director::instance().advance(kFrame);
    }

    void tap(engine::Vec2 p) {
        auto& director = engine::Director::instance();
        director.handleTouchInDesign(engine::TouchPhase::Began, p);
        director.handleTouchInDesign(engine::TouchPhase::Ended, p);
    }

    engine::Scene* scene = nullptr;
};
