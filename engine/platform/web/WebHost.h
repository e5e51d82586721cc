#pragma once
// The browser's side of the game as a host: the page (web/page.js) measures the canvas, turns
// pointer, key and visibility events into host events, and puts finished frames on the canvas.
// Everything runs on the page's one thread; nothing here blocks.

#include "engine/platform/Host.h"

#include <cstdint>

namespace engine {

class WebHost : public Host {
public:
    // The canvas's backing store size as the page measured it.
    WebHost(int width, int height);

    bool openSurface(const std::string& title) override;
    bool hasSurface() const override { return open_; }
    // Copies only the region the director redrew onto the canvas.
    void present(const Image& frame) override;
    void pollEvents(std::vector<HostEvent>& out) override;
    int pixelWidth() const override { return width_; }
    int pixelHeight() const override { return height_; }

    // From the page. A size without area is refused (and logged): the last good one stays.
    void resize(int width, int height);
    void push(const HostEvent& event) { queued_.push_back(event); }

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
