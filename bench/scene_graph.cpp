// The node world without the rasteriser's cost: building and dropping a tree, a frame step with
// schedules and actions, the redraw bookkeeping of a frame where one node moved, and a touch
// offered to many listeners. Every node is tiny, so what is measured is the engine's own work.

#include "engine/action/Action.h"
#include "engine/app/Director.h"
#include "engine/input/Touch.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

constexpr int kNodes = 1000;

// The director of a fresh stage (960 x 640), running an empty scene.
Director& startDirector() {
    Director& director = Director::instance();
    director.runWithScene(Scene::create());
    return director;
}

// kNodes small sprites in rows of 40, under one parent.
Node* spriteGrid(Texture* texture) {
    Node* grid = Node::create();
    for (int i = 0; i < kNodes; ++i) {
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setPosition({12.0f + (i % 40) * 23, 12.0f + (i / 40) * 23});
        grid->addChild(sprite);
    }
    return grid;
}

void BM_BuildAndDropTree(benchmark::State& state) {
    ScopedStage stage; // each benchmark starts clean and leaves nothing behind
    Director& director = startDirector();
    Ptr<Texture> texture = Texture::create(Image(8, 8));
    for (auto _ : state) {
        Node* grid = spriteGrid(texture.get());
        director.getRunningScene()->addChild(grid);
        grid->removeFromParent();
        AutoreleasePool::drain();
    }
}

void BM_FrameStep(benchmark::State& state) {
    ScopedStage stage;
    Director& director = startDirector();
    Node* scene = director.getRunningScene();
    for (int i = 0; i < kNodes; ++i) {
        Node* node = Node::create();
        scene->addChild(node);
        if (i % 2)
            node->scheduleUpdate();
        else
            node->schedule([](float) {}, 0.25f, "tick");
        node->runAction(ScaleTo::create(1e6f, 2));
    }
    for (auto _ : state)
        director.advance(1.0f / 60);
}

void BM_RedrawOneMovedNode(benchmark::State& state) {
    ScopedStage stage;
    Director& director = startDirector();
    Ptr<Texture> texture = Texture::create(Image(8, 8));
    Node* grid = spriteGrid(texture.get());
    director.getRunningScene()->addChild(grid);
    Node* moving = grid->getChildren().front().get();
    Image frame;
    director.render(frame);
    float x = 0;
    for (auto _ : state) {
        x = x == 0 ? 1 : 0;
        moving->setPosition({12 + x, 12});
        benchmark::DoNotOptimize(director.render(frame));
    }
}

void BM_TouchThroughListeners(benchmark::State& state) {
    ScopedStage stage;
    Director& director = startDirector();
    Node* scene = director.getRunningScene();
    for (int i = 0; i < kNodes; ++i) {
        Node* node = Node::create();
        auto* listener = TouchListener::create();
        listener->onTouchBegan = [](Touch&, Event&) { return false; };
        node->addTouchListener(listener);
        scene->addChild(node);
    }
    for (auto _ : state) {
        director.handleTouchInDesign(TouchPhase::Began, {480, 320});
        director.handleTouchInDesign(TouchPhase::Ended, {480, 320});
    }
}

} // namespace

BENCHMARK(BM_BuildAndDropTree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedrawOneMovedNode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TouchThroughListeners)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
