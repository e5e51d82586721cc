// The texture cache without a loader thread, as in a browser page: requests are decoded on the
// calling thread inside processCompletions, in request order, within a time budget a call.

#include "assets_fixture.h"

#include <thread>

namespace {

using engine::Texture;
using engine::TextureCache;

class MainThreadDecodeTest : public AssetsTest {
protected:
    // The tests turn the loader thread off on the fixture's cache; it is turned on again before
    // the base class tears down.
    void TearDown() override {
        cache().setLoaderThread(true);
        AssetsTest::TearDown();
    }

    TextureCache& cache() { return textures; }

    // The completion captures this, so it must run or be dropped before the fixture goes away. A
    // failed load completes too, with a null texture, and is recorded as false.
    void request(const std::string& name) {
        cache().addImageAsync(name, [this, name](Texture* texture) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread) << name;
            completed.emplace_back(name, texture != nullptr);
        });
    }

    std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::pair<std::string, bool>> completed; // name, whether it has a texture
};

TEST_F(MainThreadDecodeTest, DecodesOnlyWhenFramesRunAndKeepsRequestOrder) {
    struct Case {
        const char* name;
        // False still means a completion in its turn, only without a texture. The second a.png is
        // cached by the time its turn comes, yet it must wait for a call of its own like the
        // others.
        bool readable;
    } cases[] = {{"a.png", true},     {"absent.png", false}, {"broken.png", false},
                 {"sub/b.png", true}, {"../a.png", false},   {"a.png", true}};
    writePng("a.png", 2, 2);
    writePng("sub/b.png", 3, 1);
    writeText("broken.png", "\x89PNG broken");
    cache().setLoaderThread(false, /*budgetSeconds=*/0);
    for (const Case& c : cases)
        request(c.name);
    EXPECT_TRUE(completed.empty()) << "nothing is decoded before a frame runs";

    // With no budget, each frame still makes progress: one completion a call.
    for (std::size_t call = 0; call < std::size(cases); ++call) {
        cache().processCompletions();
        ASSERT_EQ(completed.size(), call + 1);
        EXPECT_EQ(completed[call].first, cases[call].name);
        EXPECT_EQ(completed[call].second, cases[call].readable) << cases[call].name;
    }
    // All requests are answered by now, so a further call must add nothing.
    cache().processCompletions();
    EXPECT_EQ(completed.size(), std::size(cases));
    EXPECT_TRUE(logged("absent.png"));
    EXPECT_TRUE(logged("broken.png"));
    ASSERT_NE(cache().find("sub/b.png"), nullptr);
    EXPECT_EQ(cache().find("sub/b.png")->width(), 3);
}

TEST_F(MainThreadDecodeTest, ABudgetDeliversSeveralACallButDeterministicRunsOne) {
    for (int i = 0; i < 6; ++i)
        writePng("p" + std::to_string(i) + ".png", 2, 2);
    // Sixty seconds is ample for six tiny pictures, so the first call delivers them all;
    // deterministic delivery stops after one however much budget is left.
    struct Case {
        bool deterministic;
        std::size_t firstCall;
    } cases[] = {{false, 6}, {true, 1}};
    for (const Case& c : cases) {
        // The second round asks for the same names, so the cache is emptied to make it decode them
        // again instead of finding them loaded.
        cache().removeAll();
        completed.clear();
        cache().setLoaderThread(false, /*budgetSeconds=*/60);
        cache().setDeterministicDelivery(c.deterministic);
        for (int i = 0; i < 6; ++i)
            request("p" + std::to_string(i) + ".png");
        cache().processCompletions();
        EXPECT_EQ(completed.size(), c.firstCall) << "deterministic " << c.deterministic;
        // After the deterministic round five requests are still waiting; this drops them.
        cache().shutdown();
    }
}

TEST_F(MainThreadDecodeTest, ACompletionMayRequestAgainOrShutTheCacheDown) {
    writePng("a.png", 2, 2);
    writePng("b.png", 2, 2);
    cache().setLoaderThread(false, /*budgetSeconds=*/60);
    int inner = 0;
    // a.png is cached when this runs, so the inner request completes on the spot and is counted
    // before the shutdown, which then drops what is still queued.
    cache().addImageAsync("a.png", [&](Texture*) {
        cache().addImageAsync("a.png", [&](Texture* t) { inner += t != nullptr; });
        cache().shutdown();
    });
    request("b.png"); // dropped by the shutdown
    cache().processCompletions();
    // A second call shows that neither b.png nor another inner completion turns up late.
    cache().processCompletions();
    EXPECT_EQ(inner, 1);
    EXPECT_TRUE(completed.empty());

    request("b.png"); // a shut-down cache takes requests again
    cache().processCompletions();
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_TRUE(completed[0].second);
}

} // namespace
