/*
 * Runs one stage's game: a stack of scenes whose top one gets input, a clock that moves the world
 * by a step, and a renderer that repaints just the parts of a frame that changed. Scene changes
 * swap the top of the stack and report damage to the stage's tracker. A platform loop calls
 * advance and then render, which compares the nodes drawn last with those to draw now. That works
 * only while the caller passes back the same pixel buffer, so the drawn... fields describe what
 * that buffer holds. A running transition sits on the stack as a scene of its own, blocks touches
 * and keys, and is drawn by a separate path.
 */
#include "engine/app/Director.h"

#include "engine/app/ScenePlacement.h"
#include "engine/app/Transition.h"
#include "engine/core/Log.h"
#include "engine/render/Canvas.h"
#include "engine/scene/TouchAreas.h"

#include <limits>

namespace engine {

// Creates the director on first use and hands it to the stage along with the function that deletes
// it. Later calls for the same stage return that same object.
Director& Director::of(Stage& stage) {
    if (!stage.director())
        stage.adoptDirector(new Director(stage), [](Director* director) { delete director; });
    return *stage.director();
}

// reset calls into the stage's events, scheduler and actions, so those must still exist when the
// director is destroyed.
Director::~Director() {
    reset();
}

bool Director::openView(const std::string& title) {
    return platform_ && platform_->openSurface(title);
}

// Resolution ----------------------------------------------------------------------------------

void Director::setFrameSize(int width, int height) {
    if (width <= 0 || height <= 0)
        return; // no surface to draw for
    // A refused size leaves the old frame size in force, and nothing is invalidated.
    if (!fitsImageLimits(width, height)) {
        if (!frameRefused_)
            logf("director: a %d x %d frame is past the largest the engine draws (%d pixels a "
                 "side, %zu MiB); the frame stays %d x %d",
                 width, height, kMaxImageSide, kMaxImageBytes >> 20, getFrameWidth(),
                 getFrameHeight());
        // A run of refused sizes logs one message; the next accepted size clears the flag, so a
        // later refusal is logged again.
        frameRefused_ = true;
        return;
    }
    frameRefused_ = false;
    if (stage_.resolution().setFrameSize(width, height))
        stage_.damage().invalidateAll();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (stage_.resolution().setDesignSize(width, height, policy))
        stage_.damage().invalidateAll();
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

// A scene lower in the stack had its onExit when another was pushed over it, so that is not
// repeated here. Cleanup runs either way.
void leave(Scene* scene) {
    if (scene->isRunning())
        scene->onExit();
    scene->cleanup();
}
} // namespace

// With a scene already running this acts as replaceScene, so the old scene is left properly and
// the stack does not grow.
void Director::runWithScene(Scene* scene) {
    if (!scene)
        return;
    if (!stack_.empty()) {
        replaceScene(scene);
        return;
    }
    stack_.emplace_back(scene);
    enter(scene);
    stage_.damage().invalidateAll();
}

// Returns true only when the caller must carry out the change itself. False means either that
// there was no scene, or that the stack was empty and the scene has already been started here. On
// true, any transition is completed and the touch cancelled, so the top of the stack is a settled
// scene.
bool Director::startSceneChange(Scene* scene, const char* change) {
    if (!scene) {
        logf("Director: %s without a scene; the running scene stays", change);
        return false;
    }
    if (stack_.empty()) {
        runWithScene(scene);
        return false;
    }
    completeTransition();
    stage_.events().cancelTouch();
    return true;
}

void Director::replaceScene(Scene* scene) {
    Ptr<Scene> cut; // the incoming scene of a transition skipped for reduced motion
    // Unwrapping comes before startSceneChange so that a first scene, started on an empty stack,
    // skips its transition too.
    if (auto* transition = dynamic_cast<TransitionScene*>(scene);
        transition && reducedMotion_ && transition->getInScene()) {
        cut = transition->getInScene();
        scene = cut.get();
    }
    if (!startSceneChange(scene, "replaceScene"))
        return;
    // Read after startSceneChange, which may have put a transition's incoming scene on top. The
    // pointer keeps the old scene alive once its slot is overwritten.
    Ptr<Scene> old = stack_.back();
    stack_.back() = scene;
    if (auto* transition = dynamic_cast<TransitionScene*>(scene)) {
        // The outgoing scene stays on stage until the transition ends. The transition's frames
        // find for themselves what they must redraw (drawTransitionOver).
        transition->out_ = old;
        // Only onEnter is called; onEnterTransitionDidFinish goes to the incoming scene, from
        // finishTransition.
        transition->onEnter();
        stage_.damage().nodeChanged(transition->serial());
        return;
    }
    leave(old.get());
    enter(scene);
    stage_.damage().invalidateAll();
}

// Does nothing unless the given transition is on top of the stack, so a second call for one
// already finished has no effect.
void Director::finishTransition(Scene* transitionScene, Scene* incoming, Scene* outgoing) {
    auto* transition = dynamic_cast<TransitionScene*>(transitionScene);
    if (!transition || stack_.empty() || stack_.back().get() != transition)
        return;
    // These two references keep both scenes alive while the stack slot and the transition's own
    // pointers are given up below.
    Ptr<Scene> keepTransition(transition);
    Ptr<Scene> in(incoming);
    // The frame drawn last holds the incoming scene wherever the transition showed it: the next
    // one redraws only the rest and what changed since (drawn_ is the incoming scene's part).
    const bool overLastFrame = in && in.get() == transition->getInScene() &&
                               drawnBy_ == transition->serial() && drawnIncoming_ &&
                               !ScenePlacement::of(transition, resolution()).fitted &&
                               !ScenePlacement::of(in.get(), resolution()).fitted;
    // Collected at the progress of the last drawn frame, since that is what the pixels show: if it
    // was drawn at 0.9, the outgoing scene's remains at 0.9 are what the next render must paint
    // over.
    outgoingParts_.clear();
    if (overLastFrame)
        transition->addOutgoingParts(getFrameWidth(), getFrameHeight(), drawnProgress_,
                                     outgoingParts_);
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
    if (overLastFrame) {
        // The incoming scene's node list becomes the list for the frame as a whole, so the next
        // render can compare against it instead of starting afresh.
        drawn_ = std::move(drawnIn_);
        drawnValid_ = true;
        stage_.damage().nodeChanged(transition->serial()); // gone: a frame to draw
    } else {
        stage_.damage().invalidateAll();
    }
}

void Director::completeTransition() {
    // A scene change requested while a transition runs first completes the transition.
    if (auto* running = dynamic_cast<TransitionScene*>(getRunningScene()))
        finishTransition(running, running->in_.get(), running->out_.get());
}

void Director::pushScene(Scene* scene) {
    if (!startSceneChange(scene, "pushScene"))
        return;
    // The scene below stays alive, off stage, until it is shown again.
    stack_.back()->onExit();
    stack_.emplace_back(scene);
    enter(scene);
    stage_.damage().invalidateAll();
}

void Director::popScene() {
    // The last scene is not popped; asking for that ends the game instead.
    if (stack_.size() <= 1) {
        end();
        return;
    }
    stage_.events().cancelTouch();
    // Holds the scene through its exit and cleanup after the stack has let go of it. It leaves
    // before the scene below enters.
    Ptr<Scene> top = stack_.back();
    stack_.pop_back();
    leave(top.get());
    enter(stack_.back().get());
    stage_.damage().invalidateAll();
}

// The frame -----------------------------------------------------------------------------------

void Director::handleTouch(TouchPhase phase, float pixelX, float pixelY) {
    // Into the running scene's own design space, wherever it is placed on the frame.
    ScenePlacement at = ScenePlacement::of(getRunningScene(), resolution());
    handleTouchInDesign(phase, at.designFromPixel(pixelX, pixelY, getFrameHeight()));
}

void Director::handleTouchInDesign(TouchPhase phase, Vec2 design) {
    // Nothing is playable while scenes change.
    if (isTransitioning())
        return;
    focus_.pointerUsed();
    // Refreshed at the start of a touch, so the hit test uses the nodes' present layout even if
    // nothing was rendered since they moved.
    if (phase == TouchPhase::Began)
        updateTouchAreas();
    stage_.events().dispatchTouch(getRunningScene(), phase, design);
}

void Director::handleKey(KeyCode key, bool pressed) {
    if (isTransitioning())
        return;
    // Keyboard focus has first say; a key it takes does not reach the scene's listeners.
    if (focus_.handleKey(getRunningScene(), key, pressed))
        return;
    stage_.events().dispatchKey(getRunningScene(), key, pressed);
}

// Finished texture loads come first, so scheduled calls and actions see them in the same step. The
// running scene is looked up after both, because either may have changed it. The release pool is
// drained last, so objects autoreleased during the step last until its end.
void Director::advance(float dt) {
    ++frames_;
    time_ += dt;
    stage_.textures().processCompletions();
    stage_.scheduler().tick(dt);
    stage_.actions().tick(dt);
    if (auto* transition = dynamic_cast<TransitionScene*>(getRunningScene()))
        transition->tick(dt);
    stage_.releasePool().drain();
}

// Tells the loop how long it may sleep: infinity when stopped or ended, 0 when something is
// moving, loading or not yet drawn, else the time to the next scheduled call.
double Director::secondsUntilDue() const {
    if (!animating_ || ended_)
        return std::numeric_limits<double>::infinity();
    if (isTransitioning() || stage_.actions().hasActive() || stage_.textures().hasPending() ||
        stage_.damage().generation() != drawnGeneration_)
        return 0;
    return stage_.scheduler().secondsUntilDue();
}

// Returns whether any pixels changed. It picks the cheapest way that applies: nothing at all, a
// transition over its last frame, new nodes on top of the old picture, or the damaged regions,
// with the whole frame as the fallback.
bool Director::render(Image& frame) {
    damage::Tracker& damage = stage_.damage();
    bool resized = frame.width != getFrameWidth() || frame.height != getFrameHeight();
    if (resized)
        frame = Image(getFrameWidth(), getFrameHeight());
    // Partial drawing relies on the old pixels, so the buffer must be the one drawn last. It is
    // recognised by its address; a resized frame has new, blank pixels and does not count.
    bool sameFrame = !resized && frame.pixels.data() == drawnInto_;
    auto* transition = dynamic_cast<TransitionScene*>(getRunningScene());
    bool transitioning = transition != nullptr;
    // Focus and touch areas are brought up to date before the generation is compared, so damage
    // they report is drawn in this frame and not the next.
    focus_.sync(getRunningScene(), transitioning);
    if (!transitioning)
        updateTouchAreas();
    if (sameFrame && drawnValid_ && drawnGeneration_ == damage.generation() && !transitioning) {
        redrawn_ = {};
        redrawnRegions_.clear();
        return false;
    }

    PixelRect whole{0, 0, frame.width, frame.height};
    damage::DrawList now;
    Scene* scene = getRunningScene();
    // A transition draws its two scenes its own way: over the frame drawn last where it can,
    // else whole.
    if (scene && !transitioning)
        scene->collectDrawn(now,
                            ScenePlacement::of(scene, resolution()).canvasFromDesign(frame.height));
    std::vector<PixelRect> regions;
    if (transitioning && drawTransitionOver(frame, *transition, sameFrame, regions)) {
        damage.clear();
    } else if (sameFrame && drawnValid_ && !transitioning && outgoingParts_.empty() &&
               damage.onlyAddedOnTop(drawn_, now)) {
        // What was drawn stays as it is: the new nodes are drawn over it, within their boxes.
        PixelRect added;
        // The new list starts with the old one here. With 10 nodes drawn and 12 now, boxes 10 and
        // 11 are united and drawing starts from node 10. If nothing was added the box is empty,
        // and the index past the end is not used.
        for (std::size_t i = drawn_.size(); i < now.size(); ++i)
            added = geometry::unite(added, now[i].box);
        added = geometry::intersect(added, whole);
        damage.clear();
        regions.clear();
        if (!added.empty()) {
            regions.push_back(added);
            drawScene(frame, added, now[drawn_.size()].serial);
        }
    } else {
        regions = {whole};
        if (sameFrame && drawnValid_ && !transitioning) {
            regions = damage.takeRegions(drawn_, now, whole);
            // The outgoing scene's remains are added only when the regions do not already amount
            // to the whole frame.
            if (!outgoingParts_.empty() && !(regions.size() == 1 && regions[0] == whole)) {
                regions.insert(regions.end(), outgoingParts_.begin(), outgoingParts_.end());
                regions = damage::mergeNearby(std::move(regions));
            }
        } else {
            damage.clear();
        }
        // Each rectangle is redrawn from its clear up, so overlaps would only cost time.
        for (const PixelRect& region : regions)
            drawRegion(frame, region, now);
    }
    redrawn_ = damage::unionOf(regions);
    redrawnRegions_ = std::move(regions);
    drawn_ = std::move(now);
    // After a transition frame the main list is empty, so it must not serve as a base; drawnIn_
    // and drawnOut_ hold the lists instead.
    drawnValid_ = !transitioning;
    drawnScene_ = scene && !transitioning ? scene->serial() : 0;
    drawnBy_ = transitioning ? transition->serial() : 0;
    drawnProgress_ = transitioning ? transition->getProgress() : 0;
    outgoingParts_.clear();
    drawnInto_ = frame.pixels.data();
    // Read after the damage was cleared or taken, so changes made from here on show up as a
    // different generation.
    drawnGeneration_ = damage.generation();
    return !redrawnRegions_.empty();
}

void Director::updateTouchAreas() {
    if (touchTargetPixels_ <= 0 && !touchAreasSet_)
        return; // never a touch screen: nothing to set or clear
    Scene* scene = getRunningScene();
    ScenePlacement at = ScenePlacement::of(scene, resolution());
    // The target is in frame pixels and the areas are in design units: 60 pixels at scale 1.5 make
    // 40 units. When the target is switched off, one more pass with 0 runs, and then the early
    // return applies.
    float minimum = touchTargetPixels_ > 0 && at.scale > 0 ? touchTargetPixels_ / at.scale : 0;
    touch_areas::update(scene, minimum);
    touchAreasSet_ = minimum > 0;
}

// Draws everything without using or updating the record of what was drawn.
void Director::renderAll(Image& frame) const {
    if (frame.width != getFrameWidth() || frame.height != getFrameHeight())
        frame = Image(getFrameWidth(), getFrameHeight());
    drawScene(frame, {0, 0, frame.width, frame.height});
}

// Paints the running scene inside the region. A non-zero drawFrom is the serial of the node to
// start from; the clear is then skipped, so the pixels beneath must already be right or be hidden
// by that node.
void Director::drawScene(Image& frame, PixelRect region, uint64_t drawFrom) const {
    Canvas canvas(frame);
    canvas.setClip(region);
    Scene* scene = getRunningScene();
    ScenePlacement at = ScenePlacement::of(scene, resolution());
    // Dropped under an opaque background layer that covers the region.
    if (drawFrom == 0)
        canvas.clearLazily(at.fitted ? backgroundOf(*scene) : Color4B{0, 0, 0, 255});
    if (scene) {
        DrawContext context{canvas, at.canvasFromDesign(frame.height), drawFrom};
        scene->visit(context, Affine::identity());
    }
}

// Saves drawing what an opaque node hides: the region is split into the part that node covers,
// drawn from the node up, and up to four strips around it, drawn in full. In a 100 x 100 region a
// 50 x 50 cover is just enough, as 2500 * 4 is not less than 10000.
void Director::drawRegion(Image& frame, PixelRect region, const damage::DrawList& drawn) const {
    auto area = [](PixelRect r) { return static_cast<int64_t>(r.width) * r.height; };
    // The node opaque over most of the region (the later one of two alike: it hides more).
    PixelRect cover;
    uint64_t coverNode = 0;
    for (const damage::Drawn& d : drawn) {
        PixelRect part = geometry::intersect(d.opaque, region);
        if (!part.empty() && area(part) >= area(cover)) {
            cover = part;
            coverNode = d.serial;
        }
    }
    // Below a quarter the split costs more draws than it saves.
    if (coverNode == 0 || area(cover) * 4 < area(region)) {
        drawScene(frame, region);
        return;
    }
    const int right = region.x + region.width, bottom = region.y + region.height;
    const int coverRight = cover.x + cover.width, coverBottom = cover.y + cover.height;
    // Top and bottom strips take the full width, left and right only the cover's height, so none
    // overlap. For a 60 x 50 cover at (20, 30) in a 100 x 100 region they are 100 x 30, 100 x 20,
    // 20 x 50 and 20 x 50; empty ones are skipped.
    const PixelRect around[] = {{region.x, region.y, region.width, cover.y - region.y},
                                {region.x, coverBottom, region.width, bottom - coverBottom},
                                {region.x, cover.y, cover.x - region.x, cover.height},
                                {coverRight, cover.y, right - coverRight, cover.height}};
    for (const PixelRect& part : around)
        if (!part.empty())
            drawScene(frame, part);
    drawScene(frame, cover, coverNode);
}

// Returns false when the caller must redraw the whole frame; whatever is in regions is then
// replaced. The node lists of both scenes are still recorded where neither is fitted, so the next
// frame has something to compare with.
bool Director::drawTransitionOver(Image& frame, TransitionScene& transition, bool sameFrame,
                                  std::vector<PixelRect>& regions) {
    Scene* in = transition.getInScene();
    Scene* out = transition.getOutScene();
    auto fitted = [&](const Scene* s) { return ScenePlacement::of(s, resolution()).fitted; };
    damage::DrawList inBefore = std::move(drawnIn_), outBefore = std::move(drawnOut_);
    drawnIn_.clear();
    drawnOut_.clear();
    drawnIncoming_ = false;
    if (!in || !out || fitted(&transition) || fitted(in) || fitted(out))
        return false; // each drawn where the transition puts it
    const Affine canvasFromDesign =
        ScenePlacement::of(in, resolution()).canvasFromDesign(frame.height);
    in->collectDrawn(drawnIn_, canvasFromDesign);
    out->collectDrawn(drawnOut_, canvasFromDesign);
    drawnIncoming_ = true;
    // The frame holds this transition's frame at an earlier progress, or the outgoing scene
    // drawn alone (as at progress 0).
    const bool overOwn = drawnBy_ == transition.serial();
    const bool overOutgoing = drawnValid_ && drawnScene_ == out->serial();
    if (!sameFrame || !(overOwn || overOutgoing))
        return false;
    // What either scene changed since is drawn whole within its rectangles; the incoming scene
    // has not been drawn before the transition's first frame, and is drawn where it shows.
    const PixelRect whole{0, 0, frame.width, frame.height};
    damage::Tracker& damage = stage_.damage();
    // The base is the outgoing scene's list from the transition's last frame, or, on its first
    // frame, the list from when that scene was drawn alone.
    std::vector<PixelRect> changed =
        damage.regionsBetween(overOwn ? outBefore : drawn_, drawnOut_, whole);
    if (overOwn) {
        std::vector<PixelRect> inChanged = damage.regionsBetween(inBefore, drawnIn_, whole);
        changed.insert(changed.end(), inChanged.begin(), inChanged.end());
    }
    changed = damage::mergeNearby(std::move(changed));
    if (damage::unionOf(changed) == whole)
        return false;
    Canvas canvas(frame);
    ScenePlacement at = ScenePlacement::of(&transition, resolution());
    canvas.clearLazily({0, 0, 0, 255});
    DrawContext context{canvas, at.canvasFromDesign(frame.height)};
    // Advances the picture from the progress it shows to the present one, starting at 0 if only
    // the outgoing scene has been drawn.
    if (!transition.drawSince(context, Affine::identity(), overOwn ? drawnProgress_ : 0, regions))
        return false;
    // The running scene is the transition itself, so these rectangles are repainted with both
    // scenes as it shows them now.
    for (const PixelRect& region : changed)
        drawScene(frame, region);
    regions.insert(regions.end(), changed.begin(), changed.end());
    regions = damage::mergeNearby(std::move(regions));
    return true;
}

void Director::reset() {
    focus_ = KeyFocus();
    stage_.events().cancelTouch();
    // Completed first, so that the outgoing scene, which is no longer on the stack, also gets its
    // exit and cleanup.
    completeTransition();
    while (!stack_.empty()) {
        Ptr<Scene> top = stack_.back();
        stack_.pop_back();
        leave(top.get());
    }
    // Follows the scenes' exits, so anything their exit code scheduled or started is dropped as
    // well.
    stage_.scheduler().unscheduleEverything();
    stage_.actions().removeEverything();
    ended_ = false;
    animating_ = true;
    frames_ = 0;
    time_ = 0;
    // Differs from the tracker's count, so secondsUntilDue reports a frame as due at once; the
    // cleared drawnValid_ makes that frame a full redraw.
    drawnGeneration_ = ~0ULL;
    drawnValid_ = false;
    drawnScene_ = 0;
    drawnBy_ = 0;
    drawnIncoming_ = false;
    outgoingParts_.clear();
    drawn_.clear();
    redrawn_ = {};
    redrawnRegions_.clear();
}

} // namespace engine
