// The game in a browser page. main() starts the game on a WebHost and returns; from then on the
// page (web/page.js) calls the functions below: one frame per animation callback while the page is
// visible, its events as they come, and the hooks that tests and benchmarks use. A page opened
// for a script (page.js's `?script`) takes no input and no frames of its own: runScript plays the
// script on the virtual clock, exactly as `--script` does natively.

#include "engine/app/Director.h"
#include "engine/assets/AssetManifest.h"
#include "engine/assets/FileSystem.h"
#include "engine/assets/ShippedFont.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Log.h"
#include "engine/input/KeyNames.h"
#include "engine/platform/Dump.h"
#include "engine/platform/FullRedraws.h"
#include "engine/platform/GameRunner.h"
#include "engine/platform/ScriptRunner.h"
#include "engine/platform/web/WebHost.h"

#include <algorithm>
#include <cstdlib>
#include <emscripten/emscripten.h>
#include <filesystem>
#include <malloc.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

// JavaScript, which the C++ formatter would mangle.
// clang-format off
EM_JS(int, pageWantsScript, (), { return Module.engineScripted ? 1 : 0; });
EM_JS(int, pageWantsReducedMotion, (), {
    return self.matchMedia && self.matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
});
// The browser's preferred languages, comma-separated, in memory the caller frees.
EM_JS(char*, pageLanguages, (), {
    const list = self.navigator ? (self.navigator.languages || [self.navigator.language]) : [];
    const text = list.filter((tag) => typeof tag === 'string' && tag).join(',');
    const size = lengthBytesUTF8(text) + 1;
    const pointer = _malloc(size);
    stringToUTF8(text, pointer, size);
    return pointer;
});
// On a touch screen, 44 CSS pixels (the smallest comfortable target) in canvas pixels; else 0.
EM_JS(float, pageTouchTargetPixels, (), {
    const coarse = self.matchMedia && self.matchMedia('(any-pointer: coarse)').matches;
    const touch = coarse || (self.navigator && self.navigator.maxTouchPoints > 0);
    return touch ? 44 * (self.devicePixelRatio || 1) : 0;
});
// Only a touch device can be felt buzzing: desktop browsers have navigator.vibrate too, and it
// does nothing there.
EM_JS(int, pageCanVibrate, (), {
    const nav = self.navigator;
    return nav && typeof nav.vibrate === 'function' && nav.maxTouchPoints > 0 ? 1 : 0;
});
EM_JS(void, pageVibrate, (const int* pattern, int count), {
    const steps = [];
    for (let i = 0; i < count; ++i)
        steps.push(HEAP32[(pattern >> 2) + i]);
    try {
        self.navigator.vibrate(steps);
    } catch (error) {
        // A browser that refuses (no user gesture yet, say) leaves the game as it is.
    }
});
EM_JS(int, pageSurfaceWidth, (), { return Module.engineSurface.width | 0; });
EM_JS(int, pageSurfaceHeight, (), { return Module.engineSurface.height | 0; });
// What a screen reader hears: {"say": [...], "focus": "..."} (web/page.js's engineSpeak).
EM_JS(void, pageSpeak, (const char* changes), {
    if (Module.engineSpeak)
        Module.engineSpeak(JSON.parse(UTF8ToString(changes)));
});
EM_JS(void, pagePackageBroken, (const char* why), {
    if (Module.enginePackageBroken)
        Module.enginePackageBroken(UTF8ToString(why));
});
// clang-format on

struct Page {
    std::unique_ptr<WebHost> host;
    std::unique_ptr<GameSession> game;
    bool scripted = false;
    std::string reply; // the last text handed to the page; valid until the next call
};

Page& page() {
    static Page current;
    return current;
}

const char* reply(std::string text) {
    page().reply = std::move(text);
    return page().reply.c_str();
}

// The director of the page's game; nullptr when the game did not start.
Director* director() {
    return page().game ? &page().game->director() : nullptr;
}

bool running() {
    return page().game && !page().game->loop().finished();
}

// After a frame: hands the page what a screen reader should hear now, when anything changed.
void speak() {
    Director* d = director();
    if (!d)
        return;
    Scene* scene = d->isTransitioning() ? nullptr : d->getRunningScene();
    SpokenReport::Changes changes =
        d->spoken().changes(scene, d->keyFocus(), page().game->stage().damage().generation());
    if (!changes.any())
        return;
    nlohmann::json out{{"say", changes.said}};
    if (changes.focusChanged)
        out["focus"] = changes.focus;
    pageSpeak(out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
}

} // namespace

int main() {
    Page& p = page();
    p.scripted = pageWantsScript() != 0;
    p.host = std::make_unique<WebHost>(pageSurfaceWidth(), pageSurfaceHeight());
    // The assets come as one package, which a deploy caught half-way can cut anywhere: a game
    // on part of them would play with pictures or labels missing. The page offers a reload.
    file_system::setAssetRoot(p.host->defaultAssetRoot());
    if (std::string problem = asset_manifest::folderProblem(); !problem.empty()) {
        logf("web: the game's files did not arrive whole: %s", problem.c_str());
        pagePackageBroken(problem.c_str());
        return 1;
    }
    Options options;
    if (p.scripted)
        options.script = "-"; // the virtual clock, no host input, one image a frame
    options.reducedMotion = pageWantsReducedMotion() != 0;
    // A visitor's page starts in the browser's language; a scripted one in the game's.
    if (!p.scripted) {
        char* languages = pageLanguages();
        std::istringstream list(languages ? languages : "");
        std::free(languages);
        for (std::string tag; std::getline(list, tag, ',');)
            options.languages.push_back(tag);
    }
    // The buzz is there before the game builds its settings screen, which shows its switch only
    // where the device can buzz; a scripted page plays as the desktop does.
    if (!p.scripted && pageCanVibrate())
        Director::of(Stage::current()).setVibrator([](const std::vector<int>& pattern) {
            pageVibrate(pattern.data(), static_cast<int>(pattern.size()));
        });
    p.game = GameSession::start(*p.host, Stage::current(), options, ""); // the game names itself
    // The loading screen decodes its pictures between frames on this one thread: up to 30 ms a
    // frame (the default 8 ms leaves most of each frame idle), so the start menu comes about a
    // tenth of a second sooner while the progress bar still moves every frame. A script keeps
    // its exactly one decode a frame.
    if (p.game && !p.scripted)
        p.game->stage().textures().setLoaderThread(false, 0.030);
    // A visitor's touch screen grows the touch areas; a scripted page plays as the desktop does.
    if (p.game && !p.scripted)
        p.game->director().setTouchTargetPixels(pageTouchTargetPixels());
    return p.game ? 0 : 1;
}

extern "C" {

// One frame; false once the game has ended (the page then shows its end screen).
EMSCRIPTEN_KEEPALIVE int engine_frame() {
    if (!running() || page().scripted)
        return 0;
    page().game->loop().runFrame();
    speak();
    return running() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE float engine_frame_interval() {
    return director() ? director()->getAnimationInterval() : 0;
}

// After a frame: seconds until the next one is due while nothing moves (Infinity: none until an
// event), 0 while frames run. The page then stops asking for frames; an event asks again.
EMSCRIPTEN_KEEPALIVE double engine_idle_seconds() {
    return running() && !page().scripted ? page().game->loop().idleSeconds() : 0;
}

// phase: 0 began, 1 moved, 2 ended, 3 cancelled; canvas pixels, y down.
EMSCRIPTEN_KEEPALIVE void engine_touch(int phase, float x, float y) {
    if (!page().host || phase < 0 || phase > 3)
        return;
    static constexpr TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended,
                                            TouchPhase::Cancelled};
    HostEvent event{HostEvent::Kind::Touch};
    event.phase = phases[phase];
    event.x = x;
    event.y = y;
    page().host->push(event);
}

// The system's reduced-motion setting changed while the page was open.
EMSCRIPTEN_KEEPALIVE void engine_reduced_motion(int reduced) {
    if (director())
        director()->setReducedMotion(reduced != 0);
}

// A key by its name (engine/input/KeyNames.h); the page sends only names it knows.
EMSCRIPTEN_KEEPALIVE void engine_key(const char* name, int pressed) {
    std::optional<KeyCode> key = name ? key_names::find(name) : std::nullopt;
    if (!page().host || !key)
        return;
    HostEvent event{HostEvent::Kind::Key};
    event.key = *key;
    event.pressed = pressed != 0;
    page().host->push(event);
}

// The page hidden is the background: delivered at once, so the game stops before the page's
// frame callbacks do. Visible again is the foreground, delivered with the next frame.
EMSCRIPTEN_KEEPALIVE void engine_visibility(int visible) {
    if (!page().host)
        return;
    page().host->push({visible ? HostEvent::Kind::Foreground : HostEvent::Kind::Background});
    if (!visible && running() && !page().scripted)
        page().game->loop().runFrame();
}

EMSCRIPTEN_KEEPALIVE void engine_resize(int width, int height) {
    if (page().host)
        page().host->resize(width, height);
    // The pixel ratio may have changed with the size (a zoom, another screen).
    if (director() && !page().scripted)
        director()->setTouchTargetPixels(pageTouchTargetPixels());
}

// The game's version ("" when it did not start).
EMSCRIPTEN_KEEPALIVE const char* engine_version() {
    return reply(page().game ? page().game->identity().version : std::string());
}

// The same line a script's `dump` prints.
EMSCRIPTEN_KEEPALIVE const char* engine_dump() {
    return reply(director() ? dumpLine(*director()) : std::string("{}"));
}

EMSCRIPTEN_KEEPALIVE float engine_content_scale() {
    return director() ? director()->getContentScale() : 1;
}

EMSCRIPTEN_KEEPALIVE int engine_frame_width() {
    return director() ? director()->getFrameWidth() : 0;
}

EMSCRIPTEN_KEEPALIVE int engine_frame_height() {
    return director() ? director()->getFrameHeight() : 0;
}

// {"frames": presents that copied pixels, "pixels": pixels copied in all}
EMSCRIPTEN_KEEPALIVE const char* engine_copies() {
    if (!page().host)
        return reply("{}");
    const WebHost::Copies& copies = page().host->copies();
    return reply(nlohmann::json{{"frames", copies.frames}, {"pixels", copies.pixels}}.dump());
}

// Plays `text` as a script on the virtual clock (a page opened for a script only):
// {"out": what it printed, "err": its messages, "code": the exit code}.
EMSCRIPTEN_KEEPALIVE const char* engine_run_script(const char* text) {
    nlohmann::json result;
    if (!page().scripted || !page().game) {
        result = {{"out", ""}, {"err", "this page was not opened for a script\n"}, {"code", 2}};
    } else {
        std::istringstream in(text ? text : "");
        std::ostringstream out, err;
        int code = ScriptRunner(page().game->loop(), out, err).run(in);
        result = {{"out", out.str()}, {"err", err.str()}, {"code", code}};
    }
    return reply(result.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Loads and checks every shipped font into the stage's font cache, as a label's first use of
// it would: the page calls it once the game first stands still, so that a screen's first frame
// does not read and check its font. Gives the number of fonts loaded.
EMSCRIPTEN_KEEPALIVE int engine_warm_fonts() {
    if (!page().game)
        return 0;
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(file_system::assetRoot() + "/fonts", error), end;
         !error && it != end; it.increment(error))
        if (it->path().extension() == ".ttf")
            names.push_back("fonts/" + it->path().filename().string());
    std::sort(names.begin(), names.end());
    int loaded = 0;
    for (const std::string& name : names)
        loaded += shippedFont(page().game->stage().fonts(), name) ? 1 : 0;
    return loaded;
}

// Milliseconds per full redraw of the running scene, over `count` redraws.
EMSCRIPTEN_KEEPALIVE double engine_time_full_redraws(int count) {
    return director() ? millisecondsPerFullRedraw(*director(), count) : 0;
}

// Bytes the allocator hands out now: what the wasm memory holds beyond its free space.
EMSCRIPTEN_KEEPALIVE double engine_heap_in_use() {
    return static_cast<double>(mallinfo().uordblks);
}

} // extern "C"
