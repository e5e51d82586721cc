#pragma once
// What a platform provides to the shared runner, beyond the director's engine::Platform: its
// events as plain data, its clock and pacing, and where files live. Desktop, headless (and next
// the web) each implement it in their own folder; no platform type leaks past it. The store's
// durable writes are the platform's too, but reach the assets layer through FileStorage
// (engine/assets/FileStorage.h). engine/platform/README.md lists what each host provides.

#include "engine/app/Application.h"
#include "engine/input/Touch.h"

#include <string>
#include <vector>

namespace engine {

struct HostEvent {
    // Exposed: the screen lost the picture the host showed; the whole frame is presented again.
    enum class Kind { Touch, Key, Background, Foreground, Resize, Exposed, Quit };
    Kind kind = Kind::Quit;
    TouchPhase phase = TouchPhase::Began; // Touch
    float x = 0, y = 0;                   // Touch: surface pixels, y down
    KeyCode key = KeyCode::Unknown;       // Key
    bool pressed = false;                 // Key
    int width = 0, height = 0;            // Resize: the new pixel size
};

class Host : public Platform {
public:
    // Appends what happened since the last call, oldest first.
    virtual void pollEvents(std::vector<HostEvent>& out) = 0;
    // The window's icon: a picture in the asset folder. A host without a window has none to set.
    virtual void setIcon(const std::string& assetName);
    // The surface's size in physical pixels.
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;
    // Makes the surface this many pixels, as its user resizing the window would (the script's
    // `resize`). The frame loop then treats it as a resize event.
    virtual void resizeSurface(int width, int height) = 0;

    // Called after every real-time frame: returns when the next one is due, `interval` seconds
    // after the last on the platform's own clock. A host whose frames are called by someone else
    // (a browser's animation callback) returns at once. Scripted runs never call it.
    virtual void paceFrame(double interval) = 0;
    // Called instead of paceFrame when no frame is due for `seconds` (infinite: none until an
    // event): returns once an event is waiting or the time is up, and soon after a signal that
    // ends the run. A host whose frames are called by someone else returns at once; its caller
    // reads FrameLoop::idleSeconds() and calls again on the next event or then.
    virtual void waitForEvents(double seconds) = 0;
    // Whether images may be decoded on a thread of their own (a browser page without
    // cross-origin isolation has none).
    virtual bool hasLoaderThread() const = 0;

    // The asset folder when the command line names none.
    virtual std::string defaultAssetRoot() const = 0;
    // The per-user folder for the application's data, named by the application; created when
    // missing (a failure is logged, and the store's writes then fail and say so).
    virtual std::string dataFolder(const std::string& name) const = 0;
};

} // namespace engine
