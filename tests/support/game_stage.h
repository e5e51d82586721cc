#pragma once
// The real engine with the built assets and a throw-away store; the random source starts from
// its unseeded state in every test.

#include "drive.h"
#include "engine/app/Director.h"
#include "engine/assets/FileSystem.h"
#include "engine/assets/KeyValueStore.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Rand48.h"
#include "engine/core/Ref.h"

#include <filesystem>
#include <gtest/gtest.h>

class GameTest : public ::testing::Test {
protected:
    static constexpr float kFrame = drive::kFrame;

    void SetUp() override { start(960, 640); }
    void TearDown() override;

    // A fresh stage of a window of that pixel size, the sprite sheet loaded.
    void start(int width, int height);

    static void frames(int n) { drive::frames(n); }
    static void tap(engine::Vec2 point) { drive::tap(point); }

    std::filesystem::path storeDir;
};
