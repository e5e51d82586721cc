/*
 * Stands in for a window with just a size and an open flag. Its one event is Quit: when signals
 * are caught, a handler sets a process-wide flag that pollEvents reports and that cuts
 * waitForEvents short.
 */
#include "engine/platform/headless/HeadlessHost.h"

#include "engine/platform/posix/PosixPaths.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>

namespace engine {

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void requestStop(int) {
    stopRequested = 1;
}
} // namespace

HeadlessHost::HeadlessHost(int width, int height, bool catchSignals)
    : width_(width), height_(height), catchSignals_(catchSignals) {
    if (catchSignals_) {
        // Cleared before the handlers go in, so a stop that ended an earlier host does not end
        // this one.
        stopRequested = 0;
        std::signal(SIGINT, requestStop);
        std::signal(SIGTERM, requestStop);
    }
}

HeadlessHost::~HeadlessHost() {
    if (catchSignals_) {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
    }
}

bool HeadlessHost::openSurface(const std::string&) {
    open_ = true;
    return true;
}

void HeadlessHost::pollEvents(std::vector<HostEvent>& out) {
    // The flag stays set, so each later poll reports Quit again.
    if (stopRequested)
        out.push_back({HostEvent::Kind::Quit});
}

void HeadlessHost::waitForEvents(double seconds) {
    using namespace std::chrono;
    // In slices, since a sleep resumes after the signal's handler has run.
    constexpr auto kSlice = milliseconds(250);
    // Capped at a day: a huge or infinite wait would overflow the clock's integer duration.
    auto until = steady_clock::now() + duration_cast<steady_clock::duration>(
                                           duration<double>(std::min(seconds, 86400.0)));
    while (!stopRequested) {
        auto now = steady_clock::now();
        if (now >= until)
            return;
        // A wait of 0.6 s sleeps about 250, 250, then 100 ms.
        std::this_thread::sleep_for(std::min<steady_clock::duration>(until - now, kSlice));
    }
}

std::string HeadlessHost::defaultAssetRoot() const {
    return posix::defaultAssetRoot();
}

std::string HeadlessHost::dataFolder(const std::string& name) const {
    return posix::userDataFolder(name);
}

std::unique_ptr<Host> openHeadlessHost(const Options& options) {
    return std::make_unique<HeadlessHost>(options.width, options.height, !options.script);
}

} // namespace engine
