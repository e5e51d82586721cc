#pragma once
// One frame of the game, the same on every platform: the host's events, then (while the frame
// loop is started) the director's step, drawing and presenting, then pacing.

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/platform/Host.h"
#include "engine/platform/IdleFrames.h"
#include "engine/platform/StartupTrace.h"
#include "engine/render/Image.h"

#include <vector>

namespace engine {

enum class Pacing {
    RealTime, // the host paces each frame to the frame interval on its own clock
    Virtual,  // no sleeping: a frame takes no wall time (scripted runs)
};

class FrameLoop {
public:
    // With `hostInput` off only the host's quit request is taken: a script is then the only
    // input, so a stray mouse over the window cannot change its outcome. The loop runs the
    // director of `stage` and releases that stage's image completions.
    FrameLoop(Host& host, Application& app, Stage& stage, Pacing pacing, bool hostInput);

    void runFrame();
    // After a real-time frame: the seconds until the next frame is due when nothing moves (the
    // host waits that long for events; IdleFrames::kForever: until one comes), 0 while frames
    // run at the frame interval.
    double idleSeconds() const { return idleSeconds_; }
    // The user closed the window, or the game ended the director.
    bool finished() const;
    Application& app() { return app_; }
    Director& director() { return director_; }
    // The frame as it is now, drawn (and presented) first if anything changed since.
    const Image& currentFrame();
    // Draws into `frame` from now on (made ahead, its memory already touched); drawn whole.
    void adoptFrame(Image frame) { frame_ = std::move(frame); }
    // The host's surface becomes this size, then everything follows as after a resize event.
    void resizeSurface(int width, int height);

private:
    void deliver(const HostEvent& event);
    void present(PixelRect changed);
    void resized(int width, int height);
    void pace();

    Host& host_;
    Application& app_;
    Director& director_;
    TextureCache& textures_;
    Pacing pacing_;
    bool hostInput_;
    bool quitRequested_ = false;
    Image frame_;
    std::vector<HostEvent> events_;
    bool presented_ = false;
    bool wholeFrameDue_ = false; // the host lost its picture: the next present is the whole frame
    startup_trace::SettledScenes settled_;
    IdleFrames idle_;
    double idleSeconds_ = 0;
};

} // namespace engine
