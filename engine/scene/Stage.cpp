#include "engine/scene/Stage.h"

namespace engine {

Stage::Stage() : pool_(&ownPool_) {}

Stage::Stage(UseProcessPool) : pool_(&AutoreleasePool::processPool()) {}

Stage& Stage::processDefault() {
    // Never destroyed, like the singletons it stands for: nodes may still be released while other
    // statics are torn down at exit. The launcher empties it before the process ends.
    static Stage* stage = new Stage(UseProcessPool{});
    return *stage;
}

Stage* Stage::setCurrent(Stage* stage) {
    Stage* previous = current_;
    current_ = stage;
    AutoreleasePool::use(stage ? *stage->pool_ : AutoreleasePool::processPool());
    return previous;
}

void Stage::adoptDirector(Director* director, void (*destroy)(Director*)) {
    director_ = std::unique_ptr<Director, void (*)(Director*)>(director, destroy);
}

Stage::~Stage() {
    Stage* after = current_ == this ? nullptr : current_;
    setCurrent(this);
    // Scenes first: their nodes unschedule themselves and may release cached textures.
    director_.reset();
    actions_.removeEverything();
    scheduler_.unscheduleEverything();
    events_.cancelTouch();
    pool_->drain();
    textures_.shutdown();
    spriteFrames_.removeAll();
    textures_.removeAll();
    fonts_.clear();
    pool_->drain(); // what the caches let go of may have auto-released more
    setCurrent(after);
}

// The game's entry points onto the current stage ------------------------------------------------

TextureCache& TextureCache::instance() {
    return Stage::current().textures();
}

SpriteFrameCache& SpriteFrameCache::instance() {
    return Stage::current().spriteFrames();
}

KeyValueStore& KeyValueStore::instance() {
    return Stage::current().store();
}

} // namespace engine
