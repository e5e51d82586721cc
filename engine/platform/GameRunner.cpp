#include "engine/platform/GameRunner.h"

#include "engine/app/Director.h"
#include "engine/assets/FileSystem.h"
#include "engine/assets/KeyValueStore.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/platform/ScriptRunner.h"
#include "engine/platform/StartupTrace.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

namespace engine {

namespace {

constexpr int kExitNoDisplay = 1;

// The script's stream, opened before anything else so that a wrong path fails before any window
// appears. No stream for an unscripted run.
struct ScriptSource {
    std::ifstream file;
    std::istream* stream = nullptr;
};

bool openScript(const Options& options, const std::string& program, ScriptSource& source) {
    if (!options.script)
        return true;
    if (*options.script == "-") {
        source.stream = &std::cin;
        return true;
    }
    // A folder opens like a file here, then reads as if empty.
    std::error_code ignored;
    if (!std::filesystem::is_directory(*options.script, ignored))
        source.file.open(*options.script);
    if (!source.file.is_open()) {
        std::fprintf(stderr, "%s: cannot read the script '%s'\n", program.c_str(),
                     options.script->c_str());
        return false;
    }
    source.stream = &source.file;
    return true;
}

// The name messages start with: the executable's file name.
std::string programName(const std::string& argv0) {
    auto slash = argv0.rfind('/');
    return slash == std::string::npos ? argv0 : argv0.substr(slash + 1);
}

// Where the platform knows no executable name, messages start with the application's own.
const std::string& messageName(const std::string& program, const AppIdentity& identity) {
    return program.empty() ? identity.programName : program;
}

// Without its assets the game could show only a blank screen.
bool hasAssets(const std::string& folder) {
    std::error_code error;
    return std::filesystem::is_directory(folder, error) &&
           !std::filesystem::is_empty(folder, error) && !error;
}

// The asset folder, and the store under the application's own data folder and magic. False (with
// one line saying so) when there are no assets.
bool openFiles(const HostFolders& folders, const Options& options, const AppIdentity& identity,
               const std::string& executable, Stage& stage) {
    const std::string& program = messageName(executable, identity);
    file_system::setAssetRoot(options.assetDir.empty() ? folders.assetRoot() : options.assetDir);
    if (!hasAssets(file_system::assetRoot())) {
        std::fprintf(stderr,
                     "%s: the asset folder '%s' is missing or empty; the game is not "
                     "installed completely\n",
                     program.c_str(), file_system::assetRoot().c_str());
        return false;
    }
    std::string store = options.storePath.empty()
                            ? folders.dataFolder(identity.dataFolderName) + "/store"
                            : options.storePath;
    KeyValueStore& values = stage.store();
    values.setMagic(identity.storeMagic);
    values.setHighestKeys(identity.storeHighestKeys);
    if (!values.open(store))
        logf("%s: the store '%s' could not be read; settings start empty", program.c_str(),
             store.c_str());
    return true;
}

// Everything the run created goes, in an order that leaves nothing behind for the leak checker.
void shutdown(std::unique_ptr<Application>& app, Stage& stage) {
    Director& director = Director::of(stage);
    stage.textures().shutdown();
    director.reset();
    stage.releasePool().drain();
    app.reset();
    stage.releasePool().drain();
    director.setPlatform(nullptr);
}

// Unscripted: frames until the window closes or the game ends.
int runUntilFinished(FrameLoop& loop) {
    while (!loop.finished())
        loop.runFrame();
    return kExitOk;
}

// A run whose loads may complete in any order, as they finish.
bool realTime(const Options& options) {
    return !options.headless && !options.script;
}

std::unique_ptr<Application> makeApplication(const std::string& program) {
    std::unique_ptr<Application> app(createApplication());
    if (!app) {
        logf("%s: the game created no application", program.empty() ? "engine" : program.c_str());
        return nullptr;
    }
    startup_trace::useSwitch(startup_trace::variableFor(app->identity().programName));
    return app;
}

} // namespace

std::unique_ptr<Application> prepareGame(const Options& options, const HostFolders& folders,
                                         const std::string& program, Stage& stage) {
    std::unique_ptr<Application> app = makeApplication(program);
    if (!app || !openFiles(folders, options, app->identity(), program, stage))
        return nullptr;
    if (realTime(options)) {
        // Requests without a completion: the first scene's own requests for these names share
        // their decodes, and get their completions in their turn as if they had asked first.
        TextureCache& cache = stage.textures();
        cache.setLoaderThread(true);
        cache.setLoaderLimit(1); // lifted by the first frame shown, as in GameSession::start
        for (const std::string& name : app->firstImages())
            cache.addImageAsync(name, nullptr);
    }
    return app;
}

int runMain(int argc, char** argv, const HostOpener& openHost, const HostFolders* folders) {
    startup_trace::mark("main");
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string program = argc > 0 ? argv[0] : ""; // none: the application's own name
    auto parsed = parseCommandLine(args);
    if (!parsed.options) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), parsed.error.c_str(),
                     usage(program).c_str());
        return kExitBadScript;
    }
    if (parsed.options->help) {
        std::fputs(usage(program).c_str(), stdout);
        return kExitOk;
    }
    if (parsed.options->version) {
        std::unique_ptr<Application> app(createApplication());
        if (!app)
            return kExitFailed;
        AppIdentity identity = app->identity();
        std::printf("%s %s\n", identity.programName.c_str(), identity.version.c_str());
        return kExitOk;
    }
    // A player's own run starts in the locale's language; a reproducible one in the game's.
    if (realTime(*parsed.options))
        parsed.options->languages =
            localeLanguages([](const char* name) { return std::getenv(name); });
    return runGame(*parsed.options, openHost, programName(program), folders);
}

int runGame(const Options& options, const HostOpener& openHost, const std::string& program,
            const HostFolders* folders) {
    ScriptSource script;
    if (!openScript(options, program, script))
        return kExitBadScript;
    Stage& stage = Stage::current();
    // A frame of megabytes costs milliseconds the first time its pages are touched: it is made
    // on a thread of its own while the display opens, not when the first frame is due.
    Image frame;
    std::thread frameMaker([&frame, w = options.width, h = options.height] {
        if (w > 0 && h > 0)
            frame = Image(w, h);
    });
    std::unique_ptr<Application> prepared;
    if (folders && !(prepared = prepareGame(options, *folders, program, stage))) {
        frameMaker.join();
        return kExitFailed;
    }
    std::string error;
    std::unique_ptr<Host> host = openHost(options, error);
    frameMaker.join();
    if (!host) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
        return kExitNoDisplay;
    }
    startup_trace::mark("host-open");
    auto session =
        GameSession::start(*host, stage, options, program, std::move(frame), std::move(prepared));
    if (!session)
        return kExitFailed;
    if (!script.stream)
        return runUntilFinished(session->loop());
    return ScriptRunner(session->loop(), std::cout, std::cerr).run(*script.stream);
}

GameSession::GameSession(Stage& stage, std::unique_ptr<Application> app)
    : stage_(stage), app_(std::move(app)) {}

std::unique_ptr<GameSession> GameSession::start(Host& host, Stage& stage, const Options& options,
                                                const std::string& program, Image frame,
                                                std::unique_ptr<Application> prepared) {
    std::unique_ptr<Application> app = std::move(prepared);
    if (!app) {
        HostFolders folders{[&host] { return host.defaultAssetRoot(); },
                            [&host](const std::string& name) { return host.dataFolder(name); }};
        if (!(app = makeApplication(program)) ||
            !openFiles(folders, options, app->identity(), program, stage))
            return nullptr;
    }
    AppIdentity identity = app->identity();

    Director& director = Director::of(stage);
    director.setPlatform(&host);
    director.setFrameSize(host.pixelWidth(), host.pixelHeight());
    director.setReducedMotion(options.reducedMotion);
    director.setPreferredLanguages(options.languages);
    bool scripted = options.script.has_value();
    // Image loads complete in request order, one a frame, so a run can be replayed exactly.
    TextureCache& textures = stage.textures();
    textures.setDeterministicDelivery(options.headless || scripted);
    textures.setLoaderThread(host.hasLoaderThread());
    textures.setLoaderLimit(1); // lifted by the first frame shown
    if (realTime(options))
        textures.setDeliveryHeld(true); // until the first frame has been drawn

    std::unique_ptr<GameSession> session(new GameSession(stage, std::move(app)));
    session->identity_ = identity;
    if (!identity.iconFile.empty())
        host.setIcon(identity.iconFile);
    if (!session->app_->applicationDidFinishLaunching())
        logf("%s: the game reported that launching failed; running what it set up",
             messageName(program, identity).c_str());
    if (!host.hasSurface())
        host.openSurface(identity.title);
    startup_trace::mark("launched");
    session->loop_ = std::make_unique<FrameLoop>(
        host, *session->app_, stage, scripted ? Pacing::Virtual : Pacing::RealTime, !scripted);
    if (frame.width == host.pixelWidth() && frame.height == host.pixelHeight())
        session->loop_->adoptFrame(std::move(frame));
    return session;
}

GameSession::~GameSession() {
    // A write that had to wait (a lock held elsewhere) is tried once more: an ending game, on a
    // signal too, saves what it can.
    KeyValueStore::instance().flush();
    loop_.reset();
    shutdown(app_, stage_);
}

} // namespace engine
