#include "engine/platform/FrameLoop.h"

#include "engine/assets/TextureCache.h"
#include "engine/platform/StartupTrace.h"

#include <chrono>

namespace engine {

namespace {
// The loop's own clock, for the frames an idle wait covers; game time is never read from it.
double loopSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

FrameLoop::FrameLoop(Host& host, Application& app, Stage& stage, Pacing pacing, bool hostInput)
    : host_(host), app_(app), director_(Director::of(stage)), textures_(stage.textures()),
      pacing_(pacing), hostInput_(hostInput) {}

bool FrameLoop::finished() const {
    return quitRequested_ || director_.hasEnded();
}

void FrameLoop::runFrame() {
    events_.clear();
    host_.pollEvents(events_);
    for (const HostEvent& event : events_)
        deliver(event);
    // A stopped frame loop (the game in the background) runs no step: time stands still.
    bool drawn = false;
    if (!finished() && director_.isAnimating()) {
        float interval = director_.getAnimationInterval();
        int frames = pacing_ == Pacing::RealTime ? idle_.framesToStep(loopSeconds(), interval) : 1;
        director_.advance(interval * static_cast<float>(frames));
        drawn = !director_.hasEnded() && director_.render(frame_);
    }
    if (drawn || wholeFrameDue_)
        present(wholeFrameDue_ ? PixelRect{0, 0, frame_.width, frame_.height}
                               : director_.getLastRedrawnRegion());
    settled_.afterFrame(director_.getRunningScene(), director_.isTransitioning());
    // Completions held for the first frame (GameSession::start) arrive from the next one on,
    // whether or not that frame could be shown.
    textures_.setDeliveryHeld(false);
    pace();
}

const Image& FrameLoop::currentFrame() {
    if (director_.render(frame_))
        present(director_.getLastRedrawnRegion());
    return frame_;
}

void FrameLoop::present(PixelRect changed) {
    if (frame_.empty())
        return;
    host_.present(frame_, changed);
    wholeFrameDue_ = false;
    if (!presented_) {
        presented_ = true;
        startup_trace::mark("first-frame");
        // Until now a second loader would only have slowed the first frame down.
        textures_.setLoaderLimit(0);
    }
}

void FrameLoop::resizeSurface(int width, int height) {
    host_.resizeSurface(width, height);
    resized(width, height);
}

// Drawn and shown at once, even while the loop is stopped: until then the surface would show the
// old frame stretched, or nothing.
void FrameLoop::resized(int width, int height) {
    director_.setFrameSize(width, height);
    currentFrame();
    // A size past the engine's limits keeps the frame as it was, so nothing was redrawn; the
    // host's new surface still needs all of it.
    if (director_.getFrameWidth() != width || director_.getFrameHeight() != height)
        present({0, 0, frame_.width, frame_.height});
}

void FrameLoop::deliver(const HostEvent& event) {
    using Kind = HostEvent::Kind;
    if (event.kind == Kind::Quit) {
        quitRequested_ = true;
        return;
    }
    // What the screen shows is no input: scripted runs repaint too.
    if (event.kind == Kind::Exposed) {
        wholeFrameDue_ = true;
        return;
    }
    if (!hostInput_)
        return;
    switch (event.kind) {
    case Kind::Touch:
        director_.handleTouch(event.phase, event.x, event.y);
        break;
    case Kind::Key:
        director_.handleKey(event.key, event.pressed);
        break;
    case Kind::Background:
        app_.applicationDidEnterBackground();
        break;
    case Kind::Foreground:
        app_.applicationWillEnterForeground();
        break;
    case Kind::Resize:
        resized(event.width, event.height);
        break;
    case Kind::Exposed:
    case Kind::Quit:
        break;
    }
}

void FrameLoop::pace() {
    if (pacing_ != Pacing::RealTime || finished())
        return;
    double interval = director_.getAnimationInterval();
    idleSeconds_ = idle_.afterFrame(loopSeconds(), director_.secondsUntilDue(), interval);
    if (idleSeconds_ > 0)
        host_.waitForEvents(idleSeconds_);
    else
        host_.paceFrame(interval);
}

} // namespace engine
