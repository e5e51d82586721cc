/*
 * Sets up the engine for a test by replacing the stage and then configuring the director, asset
 * root, store and sprite frames, and takes it down by ending the stage before deleting the store's
 * folder.
 */
#include "game_stage.h"

#include "GameFonts.h"
#include "engine/app/Director.h"
#include "engine/assets/FileSystem.h"
#include "engine/assets/KeyValueStore.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/core/Rand48.h"
#include "engine/core/Ref.h"
#include "engine/scene/Label.h"

#include <string>
#include <unistd.h>

using namespace engine;

void GameTest::start(int width, int height) {
    stage_.reset(); // the stage before ends first, so the two are never current together
    stage_.emplace();
    Label::setDefaultFontFile(game_fonts::kDefaultFont);
    auto& director = Director::instance();
    director.setFrameSize(width, height);
    director.setDesignResolutionSize(960, 640, ResolutionPolicy::FixedHeight);
    director.setAnimationInterval(kFrame);
    file_system::setAssetRoot(HUEMIND_ASSETS);
    // The process id keeps test processes running side by side out of each other's store, while a
    // second start() in one process gets the same path and so the same store.
    storeDir = std::filesystem::temp_directory_path() /
               ("huemind-game-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(storeDir);
    KeyValueStore::instance().open((storeDir / "store").string());
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("Huemind.plist"));
    Rand48::reset();
}

void GameTest::TearDown() {
    stage_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(storeDir, ignored);
}
