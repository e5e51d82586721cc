#pragma once
// The real engine with the built assets and a throw-away store, on a fresh stage for every test
// (and for every start); the random source starts from its unseeded state each time.

#include "drive.h"
#include "engine/app/Director.h"
#include "engine/assets/FileSystem.h"
#include "engine/assets/KeyValueStore.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Rand48.h"
#include "engine/core/Ref.h"
#include "engine/scene/Stage.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

class GameTest : public ::testing::Test {
protected:
    static constexpr float kFrame = drive::kFrame;

    void SetUp() override { start(960, 640); }
    void TearDown() override;

    // A fresh stage of a window of that pixel size, the sprite sheet loaded. What the stage
    // before held is gone; the store's file stays, as across a restart.
    void start(int width, int height);

    static void frames(int n) { drive::frames(n); }
    static void tap(engine::Vec2 point) { drive::tap(point); }

    std::filesystem::path storeDir;

private:
    std::optional<engine::ScopedStage> stage_;
};
