#pragma once
// The browser's side of the game as a host: the page (web/page.js) measures the canvas, turns
// pointer, key and visibility events into host events, calls one frame per display frame and puts
// the changed part of each finished frame on the canvas. Everything runs on the page's one
// thread; nothing here blocks or sleeps.

#include "engine/platform/Host.h"

#include <cstdint>

namespace engine {

class WebHost : public Host {
public:
    // The canvas's backing store size as the page measured it.
    WebHost(int width, int height);

    bool openSurface(const std::string& title) override;
    bool hasSurface() const override { return open_; }
    // Copies only `changed` onto the canvas (the page copies it all when the canvas was resized).
    void present(const Image& frame, const PixelRect& changed) override;
    void pollEvents(std::vector<HostEvent>& out) override;
    int pixelWidth() const override { return width_; }
    int pixelHeight() const override { return height_; }
    // The script's `resize`: the frames take that size and the canvas's backing store follows
    // them; the page's next measurement of the canvas sets it back.
    void resizeSurface(int width, int height) override;
    // The page's animation callback paces the frames.
    void paceFrame(double) override {}
    // The page stops asking for frames instead (FrameLoop::idleSeconds); every event pushed
    // asks for them again.
    void waitForEvents(double) override {}
    // No threads without cross-origin isolation, which a static host cannot promise.
    bool hasLoaderThread() const override { return false; }
    // The packed asset folder's mount point.
    std::string defaultAssetRoot() const override { return "/assets"; }
    // Not a folder: the prefix of the application's keys in the browser's storage.
    std::string dataFolder(const std::string& name) const override { return name; }

    // From the page. A size without area is refused (and logged): the last good one stays.
    void resize(int width, int height);
    // Queued for the next frame; the page, if it stopped asking for frames, asks again.
    void push(const HostEvent& event);

    struct Copies {
        uint64_t frames = 0; // presents that copied something
        uint64_t pixels = 0; // pixels copied in all
    };
    const Copies& copies() const { return copies_; }

private:
    int width_, height_;
    bool open_ = false;
    std::vector<HostEvent> queued_;
    Copies copies_;
};

} // namespace engine
