#pragma once
// The stage: everything a running game has once, in one object.
//
//   scheduler, action manager, event dispatcher   what runs on the nodes every frame
//   damage                                        what changed on screen since the last frame
//   resolution                                    design size and content scale
//   auto-release pool                             what the next drain releases
//   node serials and arrival order                unique per stage; addresses are reused
//   texture, sprite-frame and font caches         what the scenes draw with
//   key-value store                               the saved settings
//   the default font's name                       what labels fall back to, named by the game
//   director (app/)                               the scene stack and the frame step
//
// Code reaches it through one accessor, Stage::current(). The game's own entry points
// (Director::instance(), TextureCache::instance(), SpriteFrameCache::instance(),
// KeyValueStore::instance(), AutoreleasePool) are thin ways onto the current stage.
// Until a stage is made current, the process's default stage serves, made on first use and
// kept for the life of the process, so the game needs no set-up of its own. A test makes a fresh
// stage for itself with ScopedStage.
//
// The platform is handed its stage: the run (platform/GameRunner.h) takes the stage current at
// its start and gives it to the frame loop and the script runner, which act on its director and
// caches without reaching for the current stage.
//
// Deliberately outside the stage, process-wide:
//   Rand48        stands for the C library's generator, one sequence for the whole process;
//                 tests that need its unseeded start reset it
//   the log sink  shared with the image loader thread, under a lock (core/Log.h)
//   the asset root, and the signal flag of a headless run: set once by the platform
//   the process's release pool: for objects made where no stage exists (tools, render tests)
//   the file storage (platform/posix/PosixFileStorage.cpp, web/WebFileStorage.cpp): one per
//                 process, as the files are; it remembers only the last lock it could not take,
//                 to say so once
//   the start-up trace's switch, read once from the environment (platform/StartupTrace.h)
//   the web page's host and game session (platform/web/WebMain.cpp): one game to a page, which
//                 the page's calls reach
//   the rasteriser's scratch rows (render/raster/*.cpp): thread-local buffers reused from
//                 draw to draw, holding nothing between draws
//   the game's own: the default language (Classes/GameOptions.cpp), what a player who chose
//                 none sees, set before launch, and the scene navigator (SceneMediator), which
//                 keeps no state of its own and acts on the current stage's director
//
// Main thread only, as the nodes are.

#include "engine/assets/KeyValueStore.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Ref.h"
#include "engine/render/Font.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Damage.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Resolution.h"
#include "engine/scene/Scheduler.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Director; // app/: it needs the scenes, so this layer keeps it without knowing it

class Stage {
public:
    Stage();
    // Tears down its scenes first, while they can still reach everything else here, with this
    // stage current throughout.
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // The stage that nodes, caches and the director act on.
    static Stage& current() { return current_ ? *current_ : processDefault(); }
    // Makes `stage` current (nullptr: the process's default stage again); returns the stage
    // that was current, nullptr when that was the default.
    static Stage* setCurrent(Stage* stage);

    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actions() { return actions_; }
    EventDispatcher& events() { return events_; }
    damage::Tracker& damage() { return damage_; }
    Resolution& resolution() { return resolution_; }
    ReleasePool& releasePool() { return *pool_; }
    TextureCache& textures() { return textures_; }
    SpriteFrameCache& spriteFrames() { return spriteFrames_; }
    FontCache& fonts() { return fonts_; }
    KeyValueStore& store() { return store_; }
    const std::string& defaultFontFile() const { return defaultFontFile_; }
    void setDefaultFontFile(std::string assetName) { defaultFontFile_ = std::move(assetName); }

    uint64_t nextNodeSerial() { return nextSerial_++; }
    // Children of one parent with the same z draw in the order they arrived.
    unsigned nextArrival() { return nextArrival_++; }

    // The director of this stage; app/ makes it on first use and hands over how to destroy it.
    Director* director() const { return director_.get(); }
    void adoptDirector(Director* director, void (*destroy)(Director*));

private:
    struct UseProcessPool {};
    explicit Stage(UseProcessPool);
    static Stage& processDefault();
    static inline Stage* current_ = nullptr;

    ReleasePool ownPool_; // unused by the default stage, which keeps the process's pool
    ReleasePool* pool_;
    Scheduler scheduler_;
    ActionManager actions_;
    EventDispatcher events_;
    damage::Tracker damage_;
    Resolution resolution_;
    TextureCache textures_;
    SpriteFrameCache spriteFrames_{textures_};
    FontCache fonts_;
    KeyValueStore store_;
    std::string defaultFontFile_;
    uint64_t nextSerial_ = 1;
    unsigned nextArrival_ = 0;
    std::unique_ptr<Director, void (*)(Director*)> director_{nullptr, nullptr};
};

// A fresh stage, current from construction to destruction; the stage current before comes back
// after. Tests make one instead of resetting what an earlier test left behind.
class ScopedStage {
public:
    ScopedStage() : previous_(Stage::setCurrent(&stage_)) {}
    ~ScopedStage() { Stage::setCurrent(previous_); }
    ScopedStage(const ScopedStage&) = delete;
    ScopedStage& operator=(const ScopedStage&) = delete;

    Stage& stage() { return stage_; }

private:
    Stage stage_;
    Stage* previous_;
};

} // namespace engine
