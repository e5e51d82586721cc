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

// Where a platform keeps its files when the command line names none (what its host's
// defaultAssetRoot and dataFolder say), known before its display opens.
struct HostFolders {
    std::function<std::string()> assetRoot;
    std::function<std::string(const std::string& name)> dataFolder;
};

// A platform's main: the command line (usage and exit 2 when it is wrong, exit 0 for --help),
// then one run. Returns the process's exit code. With `folders`, the game is made and its first
// pictures start decoding before the host opens (see prepareGame).
int runMain(int argc, char** argv, const HostOpener& openHost,
            const HostFolders* folders = nullptr);

// One run on the host `openHost` gives, on the stage current when it starts; `program` prefixes
// the messages (empty: the application's programName). Returns the exit code.
int runGame(const Options& options, const HostOpener& openHost, const std::string& program,
            const HostFolders* folders = nullptr);

// The half of a start that needs no display, for a host with loader threads: the application
// made, its asset folder and store open and, in a real-time run, the pictures its first scene
// will ask for (Application::firstImages) already decoding, so they decode while the display
// opens. A reproducible run (scripted or headless) requests nothing ahead: its loads complete in
// request order, one a frame. Nothing when the game made no application or has no assets (said
// on standard error).
std::unique_ptr<Application> prepareGame(const Options& options, const HostFolders& folders,
                                         const std::string& program, Stage& stage);

// A started game: the application created and launched on `host` and `stage` (whose store it
// opens, whose director and caches it runs), the frame loop ready. A platform whose frames are
// called from outside (a browser) keeps one and calls loop().runFrame() each time; runGame uses one
// too. Ending it shuts the engine down.
class GameSession {
public:
    // Nothing when the game created no application (logged); `program` prefixes the messages
    // (empty: the application's programName).
    // `frame`, made ahead while the host opened, is drawn into when it has the host's size.
    // `prepared`, from prepareGame, is launched instead of a new application.
    static std::unique_ptr<GameSession> start(Host& host, Stage& stage, const Options& options,
                                              const std::string& program, Image frame = {},
                                              std::unique_ptr<Application> prepared = nullptr);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    FrameLoop& loop() { return *loop_; }
    Stage& stage() { return stage_; }
    Director& director() { return loop_->director(); }
    const AppIdentity& identity() const { return identity_; }

private:
    GameSession(Stage& stage, std::unique_ptr<Application> app);

    Stage& stage_;
    std::unique_ptr<Application> app_;
    AppIdentity identity_;
    std::unique_ptr<FrameLoop> loop_;
};

} // namespace engine
