#include "assets_fixture.h"

#include <chrono>
#include <functional>
#include <set>
#include <thread>

namespace {

using engine::Ptr;
using engine::Texture;
using engine::TextureCache;

struct Completed {
    std::string name;
    bool hasTexture;
    std::thread::id thread;
};

class TextureCacheTest : public AssetsTest {
protected:
    TextureCache& cache() { return textures; }

    void request(const std::string& name) {
        cache().addImageAsync(name, [this, name](Texture* texture) {
            completed.push_back({name, texture != nullptr, std::this_thread::get_id()});
        });
    }

    // Runs frames until `done` holds (or a generous guard against hanging runs out).
    void processUntil(const std::function<bool()>& done) {
        for (int frame = 0; frame < 20000 && !done(); ++frame) {
            cache().processCompletions();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void processUntil(std::size_t count) {
        processUntil([&] { return completed.size() >= count; });
    }

    std::vector<Completed> completed;
};

TEST_F(TextureCacheTest, AddImageCachesByNameAndFailsCleanly) {
    writePng("a.png", 3, 2);
    writeText("broken.png", "not an image");
    Texture* a = cache().addImage("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width(), 3);
    EXPECT_EQ(a->height(), 2);
    EXPECT_EQ(a->path(), "a.png");
    EXPECT_EQ(cache().addImage("a.png"), a);
    EXPECT_EQ(cache().find("a.png"), a);

    for (const char* bad : {"absent.png", "broken.png", "../a.png"}) {
        logLines.clear();
        EXPECT_EQ(cache().addImage(bad), nullptr) << bad;
        EXPECT_EQ(cache().find(bad), nullptr) << bad;
        EXPECT_FALSE(logLines.empty()) << bad;
    }
}

TEST_F(TextureCacheTest, RemoveAllForgetsButHoldersKeepTheirTexture) {
    writePng("a.png", 4, 4);
    Ptr<Texture> held = cache().addImage("a.png");
    engine::AutoreleasePool::drain();
    cache().removeAll();
    EXPECT_EQ(cache().find("a.png"), nullptr);
    EXPECT_EQ(held->refCount(), 1);
    EXPECT_EQ(held->width(), 4);
    EXPECT_NE(cache().addImage("a.png"), held.get()); // loaded afresh
}

TEST_F(TextureCacheTest, AsyncGivesOneCompletionPerRequestOnTheMainThread) {
    const std::vector<std::string> names = {"a.png",      "absent1.png", "b.png",
                                            "cached.png", "sub/c.png",   "broken.png",
                                            "a.png",      "/abs.png",    "absent2.png"};
    writePng("a.png", 2, 2);
    writePng("b.png", 5, 1);
    writePng("sub/c.png", 1, 7);
    writePng("cached.png", 1, 1);
    writeText("broken.png", "\x89PNG broken");
    ASSERT_NE(cache().addImage("cached.png"), nullptr);

    for (const std::string& name : names) {
        std::size_t before = completed.size();
        request(name);
        // Only the cached image completes during the request itself.
        EXPECT_EQ(completed.size() - before, name == "cached.png" ? 1u : 0u) << name;
    }
    processUntil(names.size());
    for (int frame = 0; frame < 5; ++frame)
        cache().processCompletions(); // nothing more arrives

    ASSERT_EQ(completed.size(), names.size());
    std::multiset<std::string> requested(names.begin(), names.end()), done;
    for (const Completed& c : completed) {
        done.insert(c.name);
        EXPECT_EQ(c.thread, std::this_thread::get_id()) << c.name;
        bool readable = c.name == "a.png" || c.name == "b.png" || c.name == "sub/c.png" ||
                        c.name == "cached.png";
        EXPECT_EQ(c.hasTexture, readable) << c.name;
    }
    EXPECT_EQ(done, requested);
    ASSERT_NE(cache().find("sub/c.png"), nullptr);
    EXPECT_EQ(cache().find("sub/c.png")->height(), 7);
    EXPECT_TRUE(logged("absent1.png"));
    EXPECT_TRUE(logged("broken.png"));
}

TEST_F(TextureCacheTest, DeterministicDeliveryGivesOnePerCallInRequestOrder) {
    writePng("a.png", 2, 2);
    writePng("b.png", 2, 2);
    writePng("c.png", 2, 2);
    cache().setDeterministicDelivery(true);
    const std::vector<std::string> names = {"c.png", "absent.png", "a.png", "b.png", "a.png"};
    for (const std::string& name : names)
        request(name);
    EXPECT_TRUE(completed.empty());
    for (std::size_t call = 0; call < names.size(); ++call) {
        cache().processCompletions();
        ASSERT_EQ(completed.size(), call + 1);
        EXPECT_EQ(completed.back().name, names[call]);
        EXPECT_EQ(completed.back().hasTexture, names[call] != "absent.png");
    }
    cache().processCompletions();
    EXPECT_EQ(completed.size(), names.size());
}

// Requests naming an image already on its way share its one decode: a synchronous load meanwhile
// takes that decode too, and once the file is gone nothing could have decoded it again. The
// completions still arrive one each, in their turn, all with that texture, even when an earlier
// completion empties the cache.
TEST_F(TextureCacheTest, RequestsForOneImageShareOneDecode) {
    struct Case {
        bool loaderThreads;
        bool deterministic;
    } cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loader threads " << c.loaderThreads
                                        << ", deterministic " << c.deterministic);
        TextureCache cache;
        cache.setLoaderThread(c.loaderThreads, /*budgetSeconds=*/60);
        cache.setDeterministicDelivery(c.deterministic);
        writePng("a.png", 3, 2);
        writePng("b.png", 2, 2);
        std::vector<std::pair<std::string, Ptr<Texture>>> got;
        const std::vector<std::string> names = {"a.png", "b.png", "a.png", "a.png"};
        for (const std::string& name : names)
            cache.addImageAsync(name, [&, name](Texture* texture) {
                got.emplace_back(name, texture);
                if (got.size() == 1)
                    cache.removeAll();
            });
        Ptr<Texture> loaded = cache.addImage("a.png");
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->width(), 3);
        std::filesystem::remove(root / "a.png");

        for (int frame = 0; frame < 20000 && got.size() < names.size(); ++frame) {
            cache.processCompletions();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        ASSERT_EQ(got.size(), names.size());
        std::multiset<std::string> requested(names.begin(), names.end()), delivered;
        for (std::size_t i = 0; i < got.size(); ++i) {
            const auto& [name, texture] = got[i];
            delivered.insert(name);
            if (c.deterministic) {
                EXPECT_EQ(name, names[i]) << i;
            }
            ASSERT_NE(texture, nullptr) << name;
            if (name == "a.png") {
                EXPECT_EQ(texture, loaded);
            }
        }
        EXPECT_EQ(delivered, requested);
        cache.shutdown();
        engine::AutoreleasePool::drain();
    }
}

// A game starts with one loader and lifts the limit once its first frame is shown: requests
// waiting then, and those made after, all arrive with their textures.
TEST_F(TextureCacheTest, LoaderLimitHoldsBackNoRequest) {
    struct Case {
        int limit;
        int liftAfter; // completions before the limit goes back to the machine's; -1 never
    } cases[] = {{1, -1}, {1, 0}, {1, 3}, {0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "limit " << c.limit << ", lifted after " << c.liftAfter);
        TextureCache cache;
        cache.setLoaderLimit(c.limit);
        std::vector<std::string> names;
        for (int i = 0; i < 12; ++i) {
            names.push_back("p" + std::to_string(i) + ".png");
            writePng(names.back(), 2 + i, 2);
        }
        int done = 0;
        for (const std::string& name : names)
            cache.addImageAsync(name, [&](Texture* texture) {
                EXPECT_NE(texture, nullptr);
                ++done;
            });
        for (int frame = 0; frame < 20000 && done < static_cast<int>(names.size()); ++frame) {
            if (done >= c.liftAfter && c.liftAfter >= 0)
                cache.setLoaderLimit(0);
            cache.processCompletions();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        EXPECT_EQ(done, static_cast<int>(names.size()));
        cache.shutdown();
    }
}

// A game asks for its first pictures ahead, without completions, before its first scene asks for
// them itself: each later request shares the decode already on its way and gets its completion
// with the same texture; a synchronous load of one still waiting behind the others takes it out
// of the queue instead of waiting for the queue.
TEST_F(TextureCacheTest, RequestsAheadAreSharedByTheLaterOnes) {
    for (int limit : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "loader limit " << limit);
        TextureCache cache;
        cache.setLoaderLimit(limit);
        std::vector<std::string> names;
        for (int i = 0; i < 16; ++i) {
            names.push_back("q" + std::to_string(i) + ".png");
            writePng(names.back(), 40 + i, 30);
        }
        for (const std::string& name : names)
            cache.addImageAsync(name, nullptr);
        cache.addImageAsync("absent.png", nullptr);
        logLines.clear();
        Ptr<Texture> last = cache.addImage(names.back());
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->width(), 40 + 15);

        std::vector<std::pair<std::string, Ptr<Texture>>> got;
        for (const std::string& name : names)
            cache.addImageAsync(name,
                                [&, name](Texture* texture) { got.emplace_back(name, texture); });
        cache.addImageAsync("absent.png",
                            [&](Texture* texture) { got.emplace_back("absent.png", texture); });
        cache.setLoaderLimit(0);
        for (int frame = 0; frame < 20000 && got.size() < names.size() + 1; ++frame) {
            cache.processCompletions();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        ASSERT_EQ(got.size(), names.size() + 1);
        std::set<std::string> delivered;
        for (const auto& [name, texture] : got) {
            delivered.insert(name);
            if (name == "absent.png") {
                EXPECT_EQ(texture, nullptr);
                continue;
            }
            ASSERT_NE(texture, nullptr) << name;
            EXPECT_EQ(texture, cache.find(name)) << name;
        }
        EXPECT_EQ(delivered.size(), names.size() + 1);
        // The picture that cannot be read is logged once: for the request with a completion.
        int told = 0;
        for (const std::string& line : logLines)
            told += line.find("absent.png") != std::string::npos;
        EXPECT_EQ(told, 1);
        EXPECT_EQ(cache.find(names.back()), last);
        cache.shutdown();
        engine::AutoreleasePool::drain();
    }
}

// Held, finished decodes wait (with loader threads or without); let go, they all arrive.
TEST_F(TextureCacheTest, HeldCompletionsWaitThenAllArrive) {
    for (bool threads : {true, false}) {
        SCOPED_TRACE(testing::Message() << "loader threads " << threads);
        completed.clear();
        cache().setLoaderThread(threads, /*budgetSeconds=*/60);
        writePng("a.png", 2, 2);
        writePng("b.png", 3, 2);
        cache().setDeliveryHeld(true);
        request("a.png");
        request("b.png");
        for (int frame = 0; frame < 50; ++frame) {
            cache().processCompletions();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(completed.empty());
        cache().setDeliveryHeld(false);
        processUntil(2);
        ASSERT_EQ(completed.size(), 2u);
        EXPECT_TRUE(completed[0].hasTexture && completed[1].hasTexture);
        cache().shutdown();
        cache().removeAll();
    }
}

TEST_F(TextureCacheTest, ShutdownDropsPendingIsRepeatableAndLoadingResumesAfter) {
    writePng("a.png", 2, 2);
    writePng("b.png", 2, 2);
    for (int i = 0; i < 20; ++i)
        request(i % 2 ? "a.png" : "b.png");
    cache().shutdown();
    cache().shutdown();
    cache().processCompletions();
    EXPECT_TRUE(completed.empty());

    request("b.png");
    processUntil(1);
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_TRUE(completed[0].hasTexture);
}

TEST_F(TextureCacheTest, CompletionMayRequestAndShutDownSafely) {
    writePng("a.png", 2, 2);
    writePng("b.png", 2, 2);
    int inner = 0;
    cache().addImageAsync("a.png", [&](Texture*) {
        // Cached by now, so this completes at once, inside the outer completion.
        cache().addImageAsync("a.png", [&](Texture* t) { inner += t != nullptr; });
        cache().shutdown();
    });
    request("b.png"); // dropped by the shutdown above
    // Both decoded before any delivery (the loaders may finish them in either order), so the
    // first call delivers both in request order and the shutdown comes between them.
    ASSERT_NE(cache().addImage("b.png"), nullptr);
    ASSERT_NE(cache().addImage("a.png"), nullptr);
    processUntil([&] { return inner == 1; });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (int frame = 0; frame < 3; ++frame)
        cache().processCompletions();
    EXPECT_EQ(inner, 1);
    EXPECT_TRUE(completed.empty());
}

} // namespace

namespace {

// What the loading screen relies on: pictures loaded ahead of their screen hold their pixels
// packed until something takes and draws them, and go back to packed once it lets go, with the
// same bytes every time and no file read again.
TEST_F(TextureCacheTest, PixelsStayPackedUntilReadAndArePackedAgainWhenLetGo) {
    for (bool loaderThreads : {true, false}) {
        SCOPED_TRACE(testing::Message() << "loader threads " << loaderThreads);
        TextureCache cache;
        cache.setLoaderThread(loaderThreads);
        writePng("big.png", 300, 200, 90);
        writePng("sync.png", 100, 100, 40);
        const engine::Image expected = *engine::loadImageFile((root / "big.png").string());
        int delivered = 0;
        cache.addImageAsync("big.png", [&](Texture*) { ++delivered; });
        for (int frame = 0; frame < 20000 && delivered == 0; ++frame) {
            cache.processCompletions();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        ASSERT_EQ(delivered, 1);
        engine::AutoreleasePool::drain(); // as at the end of a frame
        Texture* big = cache.find("big.png");
        ASSERT_NE(big, nullptr);
        EXPECT_TRUE(big->packed());
        EXPECT_EQ(big->width(), 300);
        EXPECT_LT(cache.heldBytes(), 300u * 200 * 4 / 10);
        std::filesystem::remove(root / "big.png"); // restoring reads no file

        Ptr<Texture> taken = cache.find("big.png");
        EXPECT_TRUE(taken->image().pixels == expected.pixels);
        cache.processCompletions();
        EXPECT_FALSE(taken->packed()); // held: kept as it is
        taken = nullptr;
        cache.processCompletions();
        EXPECT_TRUE(big->packed());
        EXPECT_TRUE(big->image().pixels == expected.pixels);

        // A texture loaded at once is packed the first time it is let go.
        Ptr<Texture> sync = cache.addImage("sync.png");
        engine::AutoreleasePool::drain();
        cache.processCompletions();
        EXPECT_FALSE(sync->packed());
        const std::vector<uint8_t> syncPixels = sync->image().pixels;
        sync = nullptr;
        cache.processCompletions();
        EXPECT_TRUE(cache.find("sync.png")->packed());
        EXPECT_TRUE(cache.find("sync.png")->image().pixels == syncPixels);
        cache.shutdown();
        engine::AutoreleasePool::drain();
    }
}

} // namespace
