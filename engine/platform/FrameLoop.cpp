#include "engine/platform/FrameLoop.h"

#include "engine/app/Director.h"

namespace engine {

FrameLoop::FrameLoop(Host& host, Application& app, Pacing pacing, bool hostInput)
    : host_(host), app_(app), pacing_(pacing), hostInput_(hostInput) {}

bool FrameLoop::finished() const {
    return quitRequested_ || Director::instance().hasEnded();
}

void FrameLoop::runFrame() {
    Director& director = Director::instance();
    events_.clear();
    host_.pollEvents(events_);
    for (const HostEvent& event : events_)
        deliver(event);
    // A stopped frame loop (the game in the background) runs no step: time stands still.
    if (!finished() && director.isAnimating()) {
        director.advance(director.getAnimationInterval());
        if (!director.hasEnded() && director.render(frame_))
            host_.present(frame_, director.getLastRedrawnRegion());
    }
    pace();
}

const Image& FrameLoop::currentFrame() {
    Director& director = Director::instance();
    if (director.render(frame_))
        host_.present(frame_, director.getLastRedrawnRegion());
    return frame_;
}

void FrameLoop::deliver(const HostEvent& event) {
    using Kind = HostEvent::Kind;
    if (event.kind == Kind::Quit) {
        quitRequested_ = true;
        return;
    }
    if (!hostInput_)
        return;
    Director& director = Director::instance();
    switch (event.kind) {
    case Kind::Touch:
        director.handleTouch(event.phase, event.x, event.y);
        break;
    case Kind::Key:
        director.handleKey(event.key, event.pressed);
        break;
    case Kind::Background:
        app_.applicationDidEnterBackground();
        break;
    case Kind::Foreground:
        app_.applicationWillEnterForeground();
        break;
    case Kind::Resize:
        director.setFrameSize(event.width, event.height);
        break;
    case Kind::Quit:
        break;
    }
}

void FrameLoop::pace() {
    if (pacing_ == Pacing::RealTime)
        host_.paceFrame(Director::instance().getAnimationInterval());
}

} // namespace engine
