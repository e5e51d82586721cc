#pragma once
// What a game implements (Application) and what every platform implements (Platform).

#include "engine/render/Canvas.h"
#include "engine/render/Image.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace engine {

// The facts about a game that a platform shows or keeps; the engine holds none of its own.
struct AppIdentity {
    std::string title; // the window's (or page's) title
    std::string
        dataFolderName;     // the per-user folder the store lives in, e.g. ~/.local/share/<name>
    std::string storeMagic; // the first word of the store file, telling it from other files
    // The program's own name: messages start with it where a platform knows no executable name
    // (a browser page), and its start-up trace is switched on by <NAME>_TRACE_STARTUP
    // (platform/StartupTrace.h), upper-cased.
    std::string programName;
    std::string version;  // what --version prints and the page reports, e.g. "1.2.0"
    std::string iconFile; // in the asset folder: the window's icon, where a platform shows one
    // Store keys whose value only rises (a best score): see KeyValueStore::setHighestKeys.
    std::set<std::string> storeHighestKeys;
};

class Application {
public:
    virtual ~Application() = default;
    virtual AppIdentity identity() const = 0;
    virtual bool applicationDidFinishLaunching() = 0;
    // Asset names of the pictures the first scene asks for as soon as it starts, in the order it
    // asks for them. A platform may
    // start decoding them before launching (its files and store are open by then, its display
    // may not be), which changes no result: the scene's own requests share those decodes.
    virtual std::vector<std::string> firstImages() const { return {}; }
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
};

// The game's start hook: creates the application object. The game defines it once.
Application* createApplication();

// What the director needs from a platform. The rest of a platform's duties (events, pacing,
// folders) are the platform layer's own: see engine/platform/Host.h.
class Platform {
public:
    virtual ~Platform() = default;
    // Opens (or reuses) the drawing surface; false when no display can be had.
    virtual bool openSurface(const std::string& title) = 0;
    virtual bool hasSurface() const = 0;
    // Shows a finished frame of the surface's pixel size. Only `changed` differs from the frame
    // presented last (the whole frame the first time and after a resize); a host that lost its
    // own copy of the picture (a window exposed, a canvas resized) shows the whole frame.
    virtual void present(const Image& frame, const PixelRect& changed) = 0;
};

} // namespace engine
