#pragma once
// A surface in memory only: no window, no input of its own. With `catchSignals`, SIGINT and
// SIGTERM end the run cleanly instead of killing it (an unscripted headless run lasts until then).

#include "engine/platform/CommandLine.h"
#include "engine/platform/Host.h"
#include "engine/platform/posix/FramePacer.h"

#include <memory>

namespace engine {

class HeadlessHost : public Host {
public:
    HeadlessHost(int width, int height, bool catchSignals);
    ~HeadlessHost() override;

    bool openSurface(const std::string& title) override;
    bool hasSurface() const override { return open_; }
    void present(const Image&, const PixelRect&) override {}
    void pollEvents(std::vector<HostEvent>& out) override;
    int pixelWidth() const override { return width_; }
    int pixelHeight() const override { return height_; }
    void resizeSurface(int width, int height) override {
        width_ = width;
        height_ = height;
    }
    void paceFrame(double interval) override { pacer_.waitForNextFrame(interval); }
    // Nothing but a stop request can arrive: sleeps until the time is up or one has come.
    void waitForEvents(double seconds) override;
    bool hasLoaderThread() const override { return true; }
    std::string defaultAssetRoot() const override;
    std::string dataFolder(const std::string& name) const override;

private:
    int width_, height_;
    bool catchSignals_;
    bool open_ = false;
    posix::FramePacer pacer_;
};

// The host of the command line's size; an unscripted run ends on SIGINT or SIGTERM.
std::unique_ptr<Host> openHeadlessHost(const Options& options);

} // namespace engine
