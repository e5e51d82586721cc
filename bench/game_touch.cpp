// The frames that follow small changes: a tap on a piece of the busiest figure (the touch, its hit
// test and the repainted frame), and a challenge frame in which only the timer bar moves. And,
// for scale, a frame of the wipe from the start screen to the mode menu drawn whole, the wipe's
// later frames drawn over the one before, and the help screen's first frame.
//
//   build/game_touch [--benchmark_filter=Tap] [--benchmark_repetitions=5 ...]
//
// The argument of each benchmark is the frame width; the height is 640 or 1080 with it.

#include "ChanllegeTypeScene.h"
#include "FigureBuilder.h"
#include "FigureCatalogue.h"
#include "GameFonts.h"
#include "HuemindHelpScene.h"
#include "HuemindMainScene.h"
#include "StartScene.h"
#include "TapPoint.h"
#include "engine/app/Director.h"
#include "engine/app/Transition.h"
#include "engine/assets/FileSystem.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/scene/Damage.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"

#include <benchmark/benchmark.h>
#include <cmath>

using namespace engine;

namespace {

// The game's assets and font on the fresh current stage, and a frame of that width.
bool prepare(int width) {
    Label::setDefaultFontFile(game_fonts::kDefaultFont);
    file_system::setAssetRoot(HUEMIND_ASSETS);
    if (!SpriteFrameCache::instance().addSpriteFramesWithFile("Huemind.plist"))
        return false;
    Director& director = Director::instance();
    director.setFrameSize(width, width == 960 ? 640 : 1080);
    director.setDesignResolutionSize(960, 640, ResolutionPolicy::FixedHeight);
    return true;
}

const FigureDef* findFigure(const std::string& id) {
    for (const FigureDef* def : allFigures())
        if (def->id == id)
            return def;
    return nullptr;
}

double redrawnPixels(const Director& director) {
    double sum = 0;
    for (const PixelRect& r : director.getLastRedrawnRegions())
        sum += static_cast<double>(r.width) * r.height;
    return sum;
}

// Taps every piece of D5 in turn, each tap painting it the other of two colours, and repaints.
void BM_TapD5Piece(benchmark::State& state) {
    ScopedStage stage; // each case on a fresh stage, so none inherits another's leftovers
    const FigureDef* d5 = findFigure("D5");
    if (!prepare(static_cast<int>(state.range(0))) || !d5) {
        state.SkipWithError("no assets");
        return;
    }
    Director& director = Director::instance();
    Scene* scene = Scene::create();
    director.runWithScene(scene);
    scene->addChild(ColorLayer::create({236, 236, 236, 255}));
    bool red = false;
    PieceFactory make = [&red](const std::string& frame, Vec2 p) {
        ShapeSprite* piece = ShapeSprite::createSpriteWithFrame(frame);
        if (piece) {
            piece->setPosition(p);
            piece->_selectedColorCallback = [&red] {
                return red ? Color4F{0.9f, 0.2f, 0.2f, 1} : Color4F{0.2f, 0.4f, 0.9f, 1};
            };
        }
        return piece;
    };
    const Size visible = director.getVisibleSize();
    ShapeContainer* figure = buildFigure(*d5, {visible.width / 2, visible.height / 2}, make);
    if (!figure) {
        state.SkipWithError("no figure");
        return;
    }
    figure->setFillStarted(true);
    scene->addChild(figure);
    std::vector<Vec2> taps;
    for (auto& child : figure->getChildren())
        if (auto* piece = dynamic_cast<ShapeSprite*>(child.get()))
            if (auto p = piece->tapPoint())
                taps.push_back(*p);
    Image frame;
    director.render(frame);
    std::size_t next = 0;
    double pixels = 0, rects = 0;
    for (auto _ : state) {
        red = !red;
        Vec2 p = taps[next++ % taps.size()];
        director.handleTouchInDesign(TouchPhase::Began, p);
        director.handleTouchInDesign(TouchPhase::Ended, p);
        benchmark::DoNotOptimize(director.render(frame));
        pixels += redrawnPixels(director);
        rects += static_cast<double>(director.getLastRedrawnRegions().size());
    }
    state.counters["redrawn_px"] = pixels / static_cast<double>(state.iterations());
    state.counters["rects"] = rects / static_cast<double>(state.iterations());
    state.SetLabel(std::to_string(taps.size()) + " pieces");
}

// A challenge running on the current stage, past its countdown, drawn into `frame`; null (the
// benchmark skipped) without assets.
ChanllegeTypeScene* challengeAfterCountdown(benchmark::State& state, Image& frame) {
    if (!prepare(static_cast<int>(state.range(0)))) {
        state.SkipWithError("no assets");
        return nullptr;
    }
    Director& director = Director::instance();
    ChanllegeTypeScene* challenge = ChanllegeTypeScene::create();
    director.runWithScene(challenge);
    for (int i = 0; i < 4 * 60; ++i) {
        director.advance(director.getAnimationInterval());
        director.render(frame);
    }
    return challenge;
}

// The challenge during play; each frame the bar moves by one frame's worth of time and nothing
// else changes (the seconds shown stay the same).
void BM_ChallengeTimerBarFrame(benchmark::State& state) {
    ScopedStage stage;
    Image frame;
    ChanllegeTypeScene* challenge = challengeAfterCountdown(state, frame);
    if (!challenge)
        return;
    Director& director = Director::instance();
    TimerBar* bar = challenge->getTimerBar();
    if (!bar || bar->getTimeLeft() < 2) {
        state.SkipWithError(bar ? ("time left " + std::to_string(bar->getTimeLeft())).c_str()
                                : "no timer bar");
        return;
    }
    const float step = director.getAnimationInterval();
    const float later = std::floor(bar->getTimeLeft()) - 0.5f, sooner = later - step;
    bool odd = false;
    double pixels = 0;
    for (auto _ : state) {
        odd = !odd;
        bar->updateView(odd ? sooner : later);
        benchmark::DoNotOptimize(director.render(frame));
        pixels += redrawnPixels(director);
    }
    state.counters["redrawn_px"] = pixels / static_cast<double>(state.iterations());
}

// A frame in which nothing changed, for comparison: the director only finds that out.
void BM_ChallengeUnchangedFrame(benchmark::State& state) {
    ScopedStage stage;
    Image frame;
    if (!challengeAfterCountdown(state, frame))
        return;
    Director& director = Director::instance();
    for (auto _ : state)
        benchmark::DoNotOptimize(director.render(frame));
}

// The scene `make` builds, once the assets are there, running on the current stage and drawn
// into `frame`; false (the benchmark skipped) without assets.
template <class Make> bool showScene(benchmark::State& state, Make make, Image& frame) {
    if (!prepare(static_cast<int>(state.range(0)))) {
        state.SkipWithError("no assets");
        return false;
    }
    Director::instance().runWithScene(make());
    Director::instance().render(frame);
    return true;
}

// A quarter into the wipe from the start screen to the mode menu: each scene drawn where it
// shows, the outgoing one over most of the frame.
void BM_WipeFrame(benchmark::State& state) {
    ScopedStage stage;
    Image frame;
    if (!showScene(state, StartScene::create, frame))
        return;
    Director& director = Director::instance();
    director.replaceScene(RadialWipeTransition::create(1, HuemindMainScene::create()));
    for (int i = 0; i < 15; ++i)
        director.advance(director.getAnimationInterval());
    if (!director.isTransitioning()) {
        state.SkipWithError("no transition");
        return;
    }
    for (auto _ : state) {
        damage::invalidateAll(); // drawn whole, as the first frame of a wipe or after any change
        benchmark::DoNotOptimize(director.render(frame));
    }
}

// The game's wipes (a quarter second) between the start screen and the mode menu, a frame every
// 60th of a second: each step (advance and render) drawn over the frame before, while neither
// scene changes. A wipe's first frame, drawn whole, is outside the timing.
void BM_WipeStep(benchmark::State& state) {
    ScopedStage stage;
    Image frame;
    if (!showScene(state, StartScene::create, frame))
        return;
    Director& director = Director::instance();
    bool toModes = true;
    double pixels = 0;
    for (auto _ : state) {
        if (!director.isTransitioning()) {
            state.PauseTiming();
            Scene* next = toModes ? static_cast<Scene*>(HuemindMainScene::create())
                                  : static_cast<Scene*>(StartScene::create());
            toModes = !toModes;
            director.replaceScene(RadialWipeTransition::create(0.25f, next));
            director.render(frame);
            state.ResumeTiming();
        }
        director.advance(director.getAnimationInterval());
        benchmark::DoNotOptimize(director.render(frame));
        pixels += redrawnPixels(director);
    }
    state.counters["redrawn_px"] = pixels / static_cast<double>(state.iterations());
}

// The help screen's first frame over the mode menu: its four pages found and drawn whole.
void BM_HelpFirstFrame(benchmark::State& state) {
    ScopedStage stage;
    Image frame;
    if (!showScene(state, HuemindMainScene::create, frame))
        return;
    Director& director = Director::instance();
    for (auto _ : state) {
        state.PauseTiming();
        director.pushScene(HuemindHelpScene::create());
        director.advance(director.getAnimationInterval());
        state.ResumeTiming();
        benchmark::DoNotOptimize(director.render(frame));
        state.PauseTiming();
        director.popScene();
        director.advance(director.getAnimationInterval());
        director.render(frame);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_TapD5Piece)->Arg(960)->Arg(1920)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChallengeTimerBarFrame)->Arg(960)->Arg(1920)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChallengeUnchangedFrame)->Arg(960)->Arg(1920)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WipeFrame)->Arg(960)->Arg(1920)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WipeStep)->Arg(960)->Arg(1920)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HelpFirstFrame)->Arg(960)->Arg(1920)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
