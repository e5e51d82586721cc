// The game in a browser page. main() starts the game on a WebHost and returns; from then on the
// page (web/page.js) calls the functions below: one frame per animation callback while the page is
// visible, its events as they come, and the hooks that tests and benchmarks use. A page opened
// for a script (page.js's `?script`) takes no input and no frames of its own: runScript plays the
// script on the virtual clock, exactly as `huemind --script` does natively.

#include "engine/app/Director.h"
#include "engine/assets/FileSystem.h"
#include "engine/assets/KeyValueStore.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Log.h"
#include "engine/platform/Dump.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/ScriptRunner.h"
#include "engine/platform/web/WebHost.h"

#include <chrono>
#include <emscripten/emscripten.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

using namespace engine;

namespace {

constexpr const char* kAssetRoot = "/assets"; // where the packed assets are mounted
constexpr const char* kStorePath = "/huemind/store";
constexpr const char* kTitle = "Huemind";

EM_JS(int, pageWantsScript, (), { return Module.huemindScripted ? 1 : 0; });
EM_JS(int, pageSurfaceWidth, (), { return Module.huemindSurface.width | 0; });
EM_JS(int, pageSurfaceHeight, (), { return Module.huemindSurface.height | 0; });

struct Session {
    std::unique_ptr<WebHost> host;
    std::unique_ptr<Application> app;
    std::unique_ptr<FrameLoop> loop;
    bool scripted = false;
    std::string reply; // the last text handed to the page; valid until the next call
};

Session& session() {
    static Session current;
    return current;
}

const char* reply(std::string text) {
    session().reply = std::move(text);
    return session().reply.c_str();
}

bool running() {
    return session().loop && !session().loop->finished();
}

} // namespace

int main() {
    Session& s = session();
    s.scripted = pageWantsScript() != 0;
    s.host = std::make_unique<WebHost>(pageSurfaceWidth(), pageSurfaceHeight());
    files::setAssetRoot(kAssetRoot);
    if (!KeyValueStore::instance().open(kStorePath))
        logf("huemind: the stored settings could not be read; settings start empty");

    Director& director = Director::instance();
    director.setPlatform(s.host.get());
    director.setFrameSize(s.host->pixelWidth(), s.host->pixelHeight());
    // A page has no loader thread: images decode a few a frame. Scripts get one a frame, in
    // request order, as natively.
    TextureCache::instance().setLoaderThread(false);
    TextureCache::instance().setDeterministicDelivery(s.scripted);

    s.app.reset(createApplication());
    if (!s.app) {
        log("huemind: the game created no application");
        return 1;
    }
    if (!s.app->applicationDidFinishLaunching())
        log("huemind: the game reported that launching failed; running what it set up");
    if (!s.host->hasSurface())
        s.host->openSurface(kTitle);
    // The page's animation callback paces the frames; the loop itself never waits.
    s.loop = std::make_unique<FrameLoop>(*s.host, *s.app, Pacing::Virtual, !s.scripted);
    return 0;
}

extern "C" {

// One frame; false once the game has ended (the page then shows its end screen).
EMSCRIPTEN_KEEPALIVE int huemind_frame() {
    if (!running() || session().scripted)
        return 0;
    session().loop->runFrame();
    return running() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE float huemind_frame_interval() {
    return Director::instance().getAnimationInterval();
}

// phase: 0 began, 1 moved, 2 ended, 3 cancelled; canvas pixels, y down.
EMSCRIPTEN_KEEPALIVE void huemind_touch(int phase, float x, float y) {
    if (!session().host || phase < 0 || phase > 3)
        return;
    static constexpr TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended,
                                            TouchPhase::Cancelled};
    HostEvent event{HostEvent::Kind::Touch};
    event.phase = phases[phase];
    event.x = x;
    event.y = y;
    session().host->push(event);
}

EMSCRIPTEN_KEEPALIVE void huemind_back_key(int pressed) {
    if (!session().host)
        return;
    HostEvent event{HostEvent::Kind::Key};
    event.key = KeyCode::Back;
    event.pressed = pressed != 0;
    session().host->push(event);
}

// The page hidden is the background: delivered at once, so the game stops before the page's
// frame callbacks do. Visible again is the foreground, delivered with the next frame.
EMSCRIPTEN_KEEPALIVE void huemind_visibility(int visible) {
    if (!session().host)
        return;
    session().host->push({visible ? HostEvent::Kind::Foreground : HostEvent::Kind::Background});
    if (!visible && running() && !session().scripted)
        session().loop->runFrame();
}

EMSCRIPTEN_KEEPALIVE void huemind_resize(int width, int height) {
    if (session().host)
        session().host->resize(width, height);
}

// The same line a script's `dump` prints.
EMSCRIPTEN_KEEPALIVE const char* huemind_dump() {
    return reply(dumpLine(Director::instance()));
}

EMSCRIPTEN_KEEPALIVE float huemind_content_scale() {
    return Director::instance().getContentScale();
}

EMSCRIPTEN_KEEPALIVE int huemind_frame_width() {
    return Director::instance().getFrameWidth();
}

EMSCRIPTEN_KEEPALIVE int huemind_frame_height() {
    return Director::instance().getFrameHeight();
}

// {"frames": presents that copied pixels, "pixels": pixels copied in all}
EMSCRIPTEN_KEEPALIVE const char* huemind_copies() {
    if (!session().host)
        return reply("{}");
    const WebHost::Copies& copies = session().host->copies();
    return reply(nlohmann::json{{"frames", copies.frames}, {"pixels", copies.pixels}}.dump());
}

// Plays `text` as a script on the virtual clock (a page opened for a script only):
// {"out": what it printed, "err": its messages, "code": the exit code}.
EMSCRIPTEN_KEEPALIVE const char* huemind_run_script(const char* text) {
    nlohmann::json result;
    if (!session().scripted || !session().loop) {
        result = {{"out", ""}, {"err", "this page was not opened for a script\n"}, {"code", 2}};
    } else {
        std::istringstream in(text ? text : "");
        std::ostringstream out, err;
        int code = ScriptRunner(*session().loop, out, err).run(in);
        result = {{"out", out.str()}, {"err", err.str()}, {"code", code}};
    }
    return reply(result.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Milliseconds per full redraw of the running scene, over `count` redraws.
EMSCRIPTEN_KEEPALIVE double huemind_time_full_redraws(int count) {
    Director& director = Director::instance();
    Image frame;
    director.renderAll(frame);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i)
        director.renderAll(frame);
    std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return count > 0 ? spent.count() / count : 0;
}

} // extern "C"
