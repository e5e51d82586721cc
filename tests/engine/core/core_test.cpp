/*
 * Exercises the random sequence, reference counting with its autorelease pool, affine transforms
 * and the log sink. The random state, the pool, the count of live objects and the sink are shared
 * by the whole program, so the tests reset, drain or restore them.
 */
#include "engine/core/Geometry.h"
#include "engine/core/Log.h"
#include "engine/core/Rand48.h"
#include "engine/core/Ref.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
struct Counted : Ref {
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};
} // namespace

TEST(Rand48, FirstValuesFromTheUnseededState) {
    Rand48::reset();
    EXPECT_EQ(Rand48::next(), 851401618);
    EXPECT_EQ(Rand48::next(), 1804928587);
    EXPECT_EQ(Rand48::next(), 758783491);
    Rand48::reset();
    EXPECT_EQ(Rand48::next(), 851401618);
}

TEST(Ref, AutoreleasedObjectLivesUntilDrainUnlessHeld) {
    AutoreleasePool::drain();
    Ptr<Counted> held;
    {
        auto* a = createAutoreleased(new Counted, [](Counted&) { return true; });
        createAutoreleased(new Counted, [](Counted&) { return true; });
        // This adds a second reference to the first object. The drain takes away the pool's,
        // leaving one here and none on the other object, which is destroyed.
        held = a;
        EXPECT_EQ(Counted::alive, 2);
    }
    AutoreleasePool::drain();
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(held->refCount(), 1);
    held.reset();
    EXPECT_EQ(Counted::alive, 0);
}

TEST(Ref, FailedInitialisationDestroysAndGivesNothing) {
    EXPECT_EQ(createAutoreleased(new Counted, [](Counted&) { return false; }), nullptr);
    EXPECT_EQ(Counted::alive, 0);
    // Holds only if earlier tests left the pool empty.
    EXPECT_EQ(AutoreleasePool::size(), 0u);
}

TEST(Affine, InverseUndoesRotationScaleAndTranslation) {
    float c = std::cos(0.7f), s = std::sin(0.7f);
    Affine m = Affine::translation(30, -12) * Affine{c, -s, s, c, 0, 0} * Affine::scaling(2, 0.5f);
    Vec2 p{3.5f, -7};
    Vec2 back = m.inverse().apply(m.apply(p));
    EXPECT_NEAR(back.x, p.x, 1e-4);
    EXPECT_NEAR(back.y, p.y, 1e-4);
}

TEST(Log, SinkCapturesLines) {
    std::vector<std::string> lines;
    auto previous = setLogSink([&](std::string_view l) { lines.emplace_back(l); });
    logf("value %d", 42);
    // The sink writes to a local, so it must be replaced before the function returns, and a
    // failing ASSERT below returns early.
    setLogSink(previous);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "value 42");
}
