#pragma once
// A surface in memory only: no window, no input of its own. With `catchSignals`, SIGINT and
// SIGTERM end the run cleanly instead of killing it (an unscripted headless run lasts until then).

#include "engine/platform/Host.h"

namespace engine {

class HeadlessHost : public Host {
public:
    HeadlessHost(int width, int height, bool catchSignals);
    ~HeadlessHost() override;

    bool openSurface(const std::string& title) override;
    bool hasSurface() const override { return open_; }
    void present(const Image&) override {}
    void pollEvents(std::vector<HostEvent>& out) override;
    int pixelWidth() const override { return width_; }
    int pixelHeight() const override { return height_; }

private:
    int width_, height_;
    bool catchSignals_;
    bool open_ = false;
};

} // namespace engine
