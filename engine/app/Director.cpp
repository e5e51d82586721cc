#include "engine/app/Director.h"

#include "engine/app/Transition.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Log.h"
#include "engine/render/Canvas.h"

#include <cmath>

namespace engine {

Director& Director::instance() {
    static Director director;
    return director;
}

bool Director::openView(const std::string& title) {
    return platform_ && platform_->openSurface(title);
}

// Resolution ----------------------------------------------------------------------------------

void Director::setFrameSize(int width, int height) {
    if (width <= 0 || height <= 0)
        return;
    frameWidth_ = width;
    frameHeight_ = height;
    setDesignResolutionSize(requestedDesign_.width, requestedDesign_.height, policy_);
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0)
        return;
    requestedDesign_ = {width, height};
    policy_ = policy;
    float fw = static_cast<float>(frameWidth_), fh = static_cast<float>(frameHeight_);
    switch (policy) {
    case ResolutionPolicy::FixedHeight:
        scale_ = fh / height;
        designSize_ = {std::ceil(fw / scale_), height};
        break;
    case ResolutionPolicy::ShowAll:
    case ResolutionPolicy::ExactFit:
        scale_ = std::min(fw / width, fh / height);
        designSize_ = {width, height};
        break;
    case ResolutionPolicy::NoBorder:
        scale_ = std::max(fw / width, fh / height);
        designSize_ = {width, height};
        break;
    }
    markDirty();
}

// The scene stack -----------------------------------------------------------------------------

Scene* Director::getRunningScene() const {
    return stack_.empty() ? nullptr : stack_.back().get();
}

bool Director::isTransitioning() const {
    return dynamic_cast<TransitionScene*>(getRunningScene()) != nullptr;
}

namespace {
void enter(Scene* scene) {
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void leave(Scene* scene) {
    if (scene->isRunning())
        scene->onExit();
    scene->cleanup();
}
} // namespace

void Director::runWithScene(Scene* scene) {
    if (!scene)
        return;
    if (!stack_.empty()) {
        replaceScene(scene);
        return;
    }
    stack_.emplace_back(scene);
    enter(scene);
    markDirty();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director: replaceScene without a scene; the running scene stays");
        return;
    }
    if (stack_.empty()) {
        runWithScene(scene);
        return;
    }
    completeTransition();
    events_.cancelTouch();
    Ptr<Scene> old = stack_.back();
    stack_.back() = scene;
    if (auto* transition = dynamic_cast<TransitionScene*>(scene)) {
        // The outgoing scene stays on stage until the transition ends.
        transition->out_ = old;
        transition->onEnter();
    } else {
        leave(old.get());
        enter(scene);
    }
    markDirty();
}

void Director::finishTransition(Scene* transitionScene, Scene* incoming, Scene* outgoing) {
    auto* transition = dynamic_cast<TransitionScene*>(transitionScene);
    if (!transition || stack_.empty() || stack_.back().get() != transition)
        return;
    Ptr<Scene> keepTransition(transition);
    Ptr<Scene> in(incoming);
    transition->finished_ = true;
    if (outgoing)
        leave(outgoing);
    stack_.back() = in;
    transition->onExit();
    transition->cleanup();
    transition->in_.reset();
    transition->out_.reset();
    if (in)
        in->onEnterTransitionDidFinish();
    markDirty();
}

void Director::completeTransition() {
    // A scene change requested while a transition runs first completes the transition.
    if (auto* running = dynamic_cast<TransitionScene*>(getRunningScene()))
        finishTransition(running, running->in_.get(), running->out_.get());
}

void Director::pushScene(Scene* scene) {
    if (!scene)
        return;
    if (stack_.empty()) {
        runWithScene(scene);
        return;
    }
    completeTransition();
    events_.cancelTouch();
    // The scene below stays alive, off stage, until it is shown again.
    stack_.back()->onExit();
    stack_.emplace_back(scene);
    enter(scene);
    markDirty();
}

void Director::popScene() {
    if (stack_.size() <= 1) {
        end();
        return;
    }
    events_.cancelTouch();
    Ptr<Scene> top = stack_.back();
    stack_.pop_back();
    leave(top.get());
    enter(stack_.back().get());
    markDirty();
}

// The frame -----------------------------------------------------------------------------------

void Director::handleTouch(TouchPhase phase, float pixelX, float pixelY) {
    handleTouchInDesign(phase,
                        {pixelX / scale_, (static_cast<float>(frameHeight_) - pixelY) / scale_});
}

void Director::handleTouchInDesign(TouchPhase phase, Vec2 design) {
    // Nothing is playable while scenes change.
    if (isTransitioning())
        return;
    events_.dispatchTouch(getRunningScene(), phase, design);
}

void Director::handleKey(KeyCode key, bool pressed) {
    if (isTransitioning())
        return;
    events_.dispatchKey(getRunningScene(), key, pressed);
}

void Director::advance(float dt) {
    ++frames_;
    time_ += dt;
    TextureCache::instance().processCompletions();
    scheduler_.tick(dt);
    actions_.tick(dt);
    if (auto* transition = dynamic_cast<TransitionScene*>(getRunningScene()))
        transition->tick(dt);
    AutoreleasePool::drain();
}

bool Director::render(Image& frame) {
    bool resized = frame.width != frameWidth_ || frame.height != frameHeight_;
    if (resized)
        frame = Image(frameWidth_, frameHeight_);
    bool sameFrame = !resized && frame.pixels.data() == drawnInto_ && drawnValid_;
    bool transitioning = isTransitioning();
    if (sameFrame && drawnGeneration_ == drawGeneration() && !transitioning)
        return false;

    PixelRect whole{0, 0, frame.width, frame.height};
    damage::DrawList now;
    Scene* scene = getRunningScene();
    // A transition draws its two scenes its own way: frames during it are drawn whole.
    if (scene && !transitioning)
        scene->collectDrawn(now,
                            Affine{scale_, 0, 0, -scale_, 0, static_cast<float>(frameHeight_)});
    std::optional<PixelRect> region = whole;
    if (sameFrame && !transitioning)
        region = damage::takeRegion(drawn_, now, whole);
    else
        damage::clear();
    redrawn_ = region.value_or(PixelRect{});
    if (region)
        drawScene(frame, *region);
    drawn_ = std::move(now);
    drawnValid_ = !transitioning;
    drawnInto_ = frame.pixels.data();
    drawnGeneration_ = drawGeneration();
    return region.has_value();
}

void Director::renderAll(Image& frame) const {
    if (frame.width != frameWidth_ || frame.height != frameHeight_)
        frame = Image(frameWidth_, frameHeight_);
    drawScene(frame, {0, 0, frame.width, frame.height});
}

void Director::drawScene(Image& frame, PixelRect region) const {
    Canvas canvas(frame);
    canvas.setClip(region);
    canvas.clearLazily({0, 0, 0, 255}); // dropped under an opaque background layer
    if (Scene* scene = getRunningScene()) {
        DrawContext context{canvas,
                            Affine{scale_, 0, 0, -scale_, 0, static_cast<float>(frameHeight_)}};
        scene->visit(context, Affine::identity());
    }
}

void Director::reset() {
    events_.cancelTouch();
    completeTransition();
    while (!stack_.empty()) {
        Ptr<Scene> top = stack_.back();
        stack_.pop_back();
        leave(top.get());
    }
    scheduler_.unscheduleEverything();
    actions_.removeEverything();
    ended_ = false;
    animating_ = true;
    frames_ = 0;
    time_ = 0;
    drawnGeneration_ = ~0ULL;
    drawnValid_ = false;
    drawn_.clear();
}

} // namespace engine
