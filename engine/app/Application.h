#pragma once
// What a game implements (Application) and what a platform implements (Platform).

#include "engine/render/Image.h"

#include <cstdint>
#include <string>

namespace engine {

struct SurfaceAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

class Application {
public:
    virtual ~Application() = default;
    virtual SurfaceAttributes surfaceAttributes() const { return {}; }
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
};

// The game's start hook: creates the application object. The game defines it once.
Application* createApplication();

// The few things the engine needs from a platform. No platform type leaks past this interface.
class Platform {
public:
    virtual ~Platform() = default;
    // Opens (or reuses) the drawing surface; false when no display can be had.
    virtual bool openSurface(const std::string& title) = 0;
    virtual bool hasSurface() const = 0;
    // Shows a finished frame of the surface's pixel size.
    virtual void present(const Image& frame) = 0;
};

} // namespace engine
