// The cost of drawing each catalogue figure on a full 960 x 640 frame, as the game draws it while
// the timer bar forces a redraw every frame.

#include "FigureBuilder.h"
#include "FigureCatalogue.h"
#include "engine/app/Director.h"
#include "engine/assets/FileSystem.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/scene/Stage.h"
#include "figures.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

void BM_FigureFrame(benchmark::State& state) {
    ScopedStage stage; // each figure on a fresh stage, so none inherits another's leftovers
    file_system::setAssetRoot(HUEMIND_ASSETS);
    if (!SpriteFrameCache::instance().addSpriteFramesWithFile("Huemind.plist")) {
        state.SkipWithError("no assets");
        return;
    }
    const FigureDef& def = *allFigures()[static_cast<std::size_t>(state.range(0))];
    Director& director = Director::instance();
    director.setFrameSize(960, 640);
    Scene* scene = Scene::create();
    director.runWithScene(scene);
    if (ShapeContainer* figure = buildFigure(def, {480, 320}, figures::plainPiece))
        scene->addChild(figure);
    Image frame;
    for (auto _ : state) {
        damage::invalidateAll();
        director.render(frame);
        benchmark::DoNotOptimize(frame.pixels.data());
    }
    state.SetLabel(def.id);
}

} // namespace

BENCHMARK(BM_FigureFrame)->DenseRange(0, 22)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
