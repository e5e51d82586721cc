#pragma once
// The whole life of a run, the same on every platform: the command line, start-up, the frame
// loop or the script, and shutdown. A platform's main picks its host and hands it over.

#include "engine/platform/CommandLine.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/Host.h"
#include "engine/render/Image.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

// Opens the host the options ask for; nullptr with `error` saying why when it cannot (no display).
using HostOpener = std::function<std::unique_ptr<Host>(const Options& options, std::string& error)>;

// A platform's main: the command line (usage and exit 2 when it is wrong, exit 0 for --help),
// then one run. Returns the process's exit code.
int runMain(int argc, char** argv, const HostOpener& openHost);

// One run on the host `openHost` gives; `program` prefixes the messages. Returns the exit code.
int runGame(const Options& options, const HostOpener& openHost, const std::string& program);

// A started game: the application created and launched on `host`, its store open, the frame loop
// ready. A platform whose frames are called from outside (a browser) keeps one and calls
// loop().runFrame() each time; runGame uses one too. Ending it shuts the engine down.
class GameSession {
public:
    // Nothing when the game created no application (logged); `program` prefixes the messages.
    // `frame`, made ahead while the host opened, is drawn into when it has the host's size.
    static std::unique_ptr<GameSession> start(Host& host, const Options& options,
                                              const std::string& program, Image frame = {});
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    FrameLoop& loop() { return *loop_; }

private:
    GameSession(Host& host, std::unique_ptr<Application> app);

    [[maybe_unused]] Host& host_; // the session runs on it; kept for its lifetime
    std::unique_ptr<Application> app_;
    std::unique_ptr<FrameLoop> loop_;
};

} // namespace engine
