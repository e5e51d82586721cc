/*
 * Puts each test on a freshly reset director whose clock moves only when the test advances it in
 * steps of 1/60 s, through frames() or tap(). SetUp calls start(), which a test may call again
 * midway for another frame size or a clean director; that reopens the same store directory without
 * emptying it. The asset root has to be set before the sprite sheet loads, and TearDown removes
 * the store.
 */
#pragma once
// The real engine with the built assets and a throw-away store; the random source starts from
// its unseeded state in every test.

#include "engine/app/Director.h"
#include "engine/assets/FileSystem.h"
#include "engine/assets/KeyValueStore.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Rand48.h"
#include "engine/core/Ref.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

class GameTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override { start(960, 640); }

    void start(int width, int height) {
        auto& director = engine::Director::instance();
        director.reset();
        director.setFrameSize(width, height);
        director.setDesignResolutionSize(960, 640, engine::ResolutionPolicy::FixedHeight);
        director.setAnimationInterval(kFrame);
        engine::files::setAssetRoot(HUEMIND_ASSETS);
        // The process id keeps test programs that run at the same time out of each other's stores.
        storeDir = std::filesystem::temp_directory_path() /
                   ("huemind-game-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(storeDir);
        engine::KeyValueStore::instance().open((storeDir / "store").string());
        engine::SpriteFrameCache::instance().removeAll();
        ASSERT_TRUE(engine::SpriteFrameCache::instance().addSpriteFramesWithFile("Huemind.plist"));
        engine::Rand48::reset();
    }

    void TearDown() override {
        engine::Director::instance().reset();
        engine::AutoreleasePool::drain();
        std::error_code ignored;
        std::filesystem::remove_all(storeDir, ignored);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine::Director::instance().advance(kFrame);
    }

    // Began and Ended arrive with no frame between them; tap() adds the frame that lets the result
    // show.
    void touch(engine::Vec2 p) {
        auto& director = engine::Director::instance();
        director.handleTouchInDesign(engine::TouchPhase::Began, p);
        director.handleTouchInDesign(engine::TouchPhase::Ended, p);
    }

    void tap(engine::Vec2 p) {
        touch(p);
        frames(1);
    }

    std::filesystem::path storeDir;
};
