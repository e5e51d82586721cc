/*
 * Carries one run from parsed options to an exit code. The script is opened first, then the host,
 * asset root and store, and the director is given the host before the application is created and
 * launched. A frame loop then drives the game, either by itself until finished or under a script
 * runner. The director, texture cache and store are process-wide singletons, so shutdown has to
 * clear what the run left in them.
 */
#include "engine/platform/Launcher.h"

#include "engine/app/Director.h"
#include "engine/assets/FileSystem.h"
#include "engine/assets/KeyValueStore.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/platform/DefaultPaths.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/ScriptRunner.h"
#include "engine/platform/desktop/DesktopHost.h"
#include "engine/platform/headless/HeadlessHost.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

namespace engine {

namespace {

constexpr int kExitNoDisplay = 1;
constexpr const char* kDefaultTitle = "Huemind";

std::unique_ptr<Host> openHost(const Options& options) {
    bool scripted = options.script.has_value();
    if (options.headless)
        return std::make_unique<HeadlessHost>(options.width, options.height, !scripted);
    std::string error;
    auto host = openDesktopHost(options.width, options.height, scripted, error);
    if (!host)
        std::fprintf(stderr, "huemind: %s\n", error.c_str());
    return host;
}

// Everything the run created goes, in an order that leaves nothing behind for the leak checker.
void shutdown(std::unique_ptr<Application>& app) {
    TextureCache::instance().shutdown();
    Director::instance().reset();
    AutoreleasePool::drain();
    app.reset();
    // Drained again because destroying the application can autorelease objects after the first
    // drain.
    AutoreleasePool::drain();
    // The director holds a bare pointer to the host, which runGame destroys on return, so it is
    // cleared while the host still exists.
    Director::instance().setPlatform(nullptr);
}

} // namespace

int runGame(const Options& options) {
    // The script is opened first, so a wrong path fails before any window appears.
    std::ifstream scriptFile;
    // Null means an unscripted run; below, that selects real-time pacing, host input and the plain
    // loop.
    std::istream* script = nullptr;
    if (options.script) {
        if (*options.script == "-") {
            script = &std::cin;
        } else {
            scriptFile.open(*options.script);
            if (!scriptFile) {
                std::fprintf(stderr, "huemind: cannot read the script '%s'\n",
                             options.script->c_str());
                return kExitBadScript;
            }
            script = &scriptFile;
        }
    }

    std::unique_ptr<Host> host = openHost(options);
    if (!host)
        return kExitNoDisplay;

    files::setAssetRoot(options.assetDir.empty() ? defaultAssetDir() : options.assetDir);
    std::string store = options.storePath.empty() ? defaultStorePath() : options.storePath;
    // A store that cannot be read is not fatal: the run goes on with empty settings.
    if (!KeyValueStore::instance().open(store))
        logf("huemind: the store '%s' could not be read; settings start empty", store.c_str());

    Director& director = Director::instance();
    director.setPlatform(host.get());
    director.setFrameSize(host->pixelWidth(), host->pixelHeight());
    // Image loads complete in request order, one a frame, so a run can be replayed exactly.
    TextureCache::instance().setDeterministicDelivery(options.headless || script);

    std::unique_ptr<Application> app(createApplication());
    if (!app) {
        log("huemind: the game created no application");
        shutdown(app);
        return kExitFailed;
    }
    if (!app->applicationDidFinishLaunching())
        log("huemind: the game reported that launching failed; running what it set up");
    // Opened only after launching, and only if the application's launch has not already led to a
    // surface.
    if (!host->hasSurface())
        host->openSurface(kDefaultTitle);

    int code = kExitOk;
    {
        // The loop keeps references to the host and application, so this block ends its life
        // before shutdown destroys the application.
        FrameLoop loop(*host, *app, script ? Pacing::Virtual : Pacing::RealTime, !script);
        if (script) {
            code = ScriptRunner(loop, std::cout, std::cerr).run(*script);
        } else {
            while (!loop.finished())
                loop.runFrame();
        }
    }
    shutdown(app);
    return code;
}

} // namespace engine
