// The stored settings: the slider grid, the thumb positions, the score weight, the countdown
// length, seeding, the best score and durability across a restart of the process.

#include "AppDelegate.h"
#include "GameSettings.h"
#include "game_stage.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace settings = game_settings;
using engine::KeyValueStore;

namespace {

// Expected result of one slider percentage. The cases follow min + (max - min) * percent / 100,
// cut down to a tenth: for memorising, 1% gives 0.595 and so 0.5, 21% gives 2.495 and so 2.4, 99%
// gives 9.905 and so 9.9.
struct SliderCase {
    settings::TimeRange range;
    int percent;
    float value;
};

// Compared with EXPECT_EQ, so sliderValue has to return the very float the literal stands for; a
// result one rounding step away fails.
TEST(SliderGrid, PercentMapsOntoTheTenthsGrid) {
    const SliderCase cases[] = {
        {settings::kMemoriseRange, 0, 0.5f},  {settings::kMemoriseRange, 1, 0.5f},
        {settings::kMemoriseRange, 2, 0.6f},  {settings::kMemoriseRange, 20, 2.4f},
        {settings::kMemoriseRange, 21, 2.4f}, {settings::kMemoriseRange, 50, 5.2f},
        {settings::kMemoriseRange, 99, 9.9f}, {settings::kMemoriseRange, 100, 10.0f},
        {settings::kFillRange, 0, 2.0f},      {settings::kFillRange, 1, 2.0f},
        {settings::kFillRange, 2, 2.1f},      {settings::kFillRange, 50, 6.0f},
        {settings::kFillRange, 100, 10.0f},
    };
    for (const SliderCase& c : cases)
        EXPECT_EQ(settings::sliderValue(c.range, c.percent), c.value)
            << "range " << c.range.min << ".." << c.range.max << " at " << c.percent << "%";
}

// One percent moves the value by 0.095 s for memorising and 0.08 s for filling, less than a tenth,
// so cutting down to the grid skips no step. A range wider than 10 s would have more steps than
// the slider has positions and leave gaps.
TEST(SliderGrid, EveryGridValueIsReachableAndRoundTripsNearItsThumb) {
    for (settings::TimeRange range : {settings::kMemoriseRange, settings::kFillRange}) {
        // 95 steps for memorising (0.5 to 10) and 80 for filling (2 to 10). Rounded, not cut,
        // since a float difference times 10 may land just below the whole number.
        int steps = static_cast<int>(std::lround((range.max - range.min) * 10));
        // One slot more than there are steps, because both ends are grid values.
        std::vector<bool> seen(static_cast<std::size_t>(steps + 1));
        for (int p = 0; p <= 100; ++p) {
            float v = settings::sliderValue(range, p);
            int k = static_cast<int>(std::lround((v - range.min) * 10));
            // Fatal checks: k indexes the vector below, so a value outside the range has to end
            // the test first.
            ASSERT_GE(k, 0);
            ASSERT_LE(k, steps);
            seen[static_cast<std::size_t>(k)] = true;
            // The thumb placed for a value never lies right of the percentage that made it.
            EXPECT_LE(settings::thumbPercent(range, v), p);
        }
        for (int k = 0; k <= steps; ++k)
            EXPECT_TRUE(seen[static_cast<std::size_t>(k)]) << "step " << k << " unreachable";
    }
}

// thumbPercent cuts down as well: 5.2 lies (5.2 - 0.5) / 9.5 = 49.47% along its range and gives
// 49, although the slider makes 5.2 at 50%. Values outside go to the nearer end; NAN has none and
// goes to 0.
TEST(ThumbPosition, StartsWhereTheStoredValueLiesAndClampsOutsiders) {
    struct Case {
        settings::TimeRange range;
        float value;
        int percent;
    } cases[] = {
        {settings::kMemoriseRange, 0.5f, 0},    {settings::kMemoriseRange, 5.2f, 49},
        {settings::kMemoriseRange, 10.0f, 100}, {settings::kFillRange, 2.0f, 0},
        {settings::kFillRange, 6.0f, 50},       {settings::kFillRange, 10.0f, 100},
        {settings::kMemoriseRange, 0.0f, 0},    {settings::kFillRange, 1e30f, 100},
        {settings::kFillRange, -1e30f, 0},      {settings::kFillRange, NAN, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settings::thumbPercent(c.range, c.value), c.percent) << c.value;
}

// The cases fit a sum of two parts. Memorising gives 4 up to 1 s, 3 up to 2 s, 2 up to 3 s and 1
// above; filling adds 1 up to 3 s, 0.5 up to 4 s and nothing above. So 1.1 and 3.1 give 3 + 0.5 =
// 3.5. Two zero times are the exception, with 4 instead of 5.
TEST(ScoreWeight, FollowsTheTwoTimeBands) {
    struct Case {
        float memorise, fill, weight;
    } cases[] = {
        {0.5f, 2.0f, 5},    {2.5f, 3.5f, 2.5f}, {10.0f, 10.0f, 1},   {0.0f, 0.0f, 4},
        {1.0f, 10.0f, 4},   {2.0f, 10.0f, 3},   {3.0f, 10.0f, 2},    {3.1f, 10.0f, 1},
        {10.0f, 2.0f, 2},   {10.0f, 3.0f, 2},   {10.0f, 4.0f, 1.5f}, {10.0f, 4.1f, 1},
        {1.1f, 3.1f, 3.5f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settings::scoreWeight(c.memorise, c.fill), c.weight)
            << c.memorise << " / " << c.fill;
}

// The fraction is dropped, not rounded: 5 x (1.0 + 2.5) = 17.5 gives 17.
TEST(CountdownLength, IsPiecesTimesBothTimesTruncated) {
    struct Case {
        int pieces;
        float memorise, fill, seconds;
    } cases[] = {
        {5, 1.0f, 2.5f, 17},  {4, 1.0f, 2.0f, 12}, {3, 0.5f, 2.0f, 7},  {1, 0.5f, 2.0f, 2},
        {13, 0.5f, 2.0f, 32}, {9, 0.5f, 2.0f, 22}, {5, 0.6f, 2.0f, 13}, // 13.0000001 in double
    };
    for (const Case& c : cases)
        EXPECT_EQ(settings::countdownSeconds(c.pieces, c.memorise, c.fill), c.seconds)
            << c.pieces << " x (" << c.memorise << " + " << c.fill << ")";
    // A time of 0, which is what an absent key reads as, gives way to the default passed second;
    // 1.5 is used as it is.
    EXPECT_EQ(settings::effectiveTime(0.0f, 0.5f), 0.5f);
    EXPECT_EQ(settings::effectiveTime(1.5f, 0.5f), 1.5f);
    // 3e38 + 3e38 is already beyond the largest float, about 3.4e38, so a plain float sum would be
    // infinite.
    EXPECT_TRUE(std::isfinite(settings::countdownSeconds(13, 3e38f, 3e38f)));
}

class StoredSettings : public GameTest {
protected:
    // The file for tests that open a store themselves, to have a second reader of what was
    // written.
    std::string storePath() const { return (storeDir / "store").string(); }
};

// seed returns the value in force afterwards: the default where nothing was stored, else the
// stored one, as with 7.3 against the default 2.0.
TEST_F(StoredSettings, AbsentKeysReadZeroAndSeedingWritesTheDefaultOnce) {
    EXPECT_EQ(settings::read(settings::kMemoriseTimeKey), 0.0f);
    EXPECT_EQ(settings::read(settings::kBestScoreKey), 0.0f);
    EXPECT_EQ(settings::seed(settings::kMemoriseTimeKey, 0.5f), 0.5f);
    EXPECT_EQ(settings::read(settings::kMemoriseTimeKey), 0.5f);
    settings::write(settings::kFillTimeKey, 7.3f);
    EXPECT_EQ(settings::seed(settings::kFillTimeKey, 2.0f), 7.3f);
}

// Values edited by hand into the store: out of range they read as absent, so the settings screen
// and the challenge fall back to their defaults; a best score that is no number reads as 0.
TEST_F(StoredSettings, UnusableStoredValuesReadAsAbsent) {
    // `stored` goes in raw, `read` is what settings::read has to return. Both ends of a time's
    // range are valid, and a value off the tenths grid such as 3.14 is kept. A best score has no
    // such range: 1e30 passes.
    struct Case {
        const char* key;
        float stored, read;
    } cases[] = {
        {settings::kMemoriseTimeKey, NAN, 0},       {settings::kMemoriseTimeKey, INFINITY, 0},
        {settings::kMemoriseTimeKey, -1, 0},        {settings::kMemoriseTimeKey, 0.4f, 0},
        {settings::kMemoriseTimeKey, 10.1f, 0},     {settings::kMemoriseTimeKey, 3e38f, 0},
        {settings::kMemoriseTimeKey, 0.5f, 0.5f},   {settings::kMemoriseTimeKey, 10, 10},
        {settings::kMemoriseTimeKey, 3.14f, 3.14f}, {settings::kFillTimeKey, 1.9f, 0},
        {settings::kFillTimeKey, -INFINITY, 0},     {settings::kFillTimeKey, 2, 2},
        {settings::kBestScoreKey, NAN, 0},          {settings::kBestScoreKey, INFINITY, 0},
        {settings::kBestScoreKey, 1e30f, 1e30f},    {settings::kBestScoreKey, 42.5f, 42.5f},
    };
    for (const Case& c : cases) {
        // Put in through the store itself, so the case doesn't depend on what settings::write does
        // with such a value.
        KeyValueStore::instance().setFloat(c.key, c.stored);
        EXPECT_EQ(settings::read(c.key), c.read) << c.key << " = " << c.stored;
    }
    // seed has to go by the filtered value: NAN is not equal to 0, so testing the raw value for 0
    // would leave it in place.
    KeyValueStore::instance().setFloat(settings::kMemoriseTimeKey, NAN);
    EXPECT_EQ(settings::seed(settings::kMemoriseTimeKey, settings::kDefaultMemoriseTime), 0.5f);
    // 12 > NAN is false, so a comparison with the raw value would refuse every later score.
    KeyValueStore::instance().setFloat(settings::kBestScoreKey, NAN);
    EXPECT_TRUE(settings::raiseBestScore(12));
    EXPECT_EQ(settings::read(settings::kBestScoreKey), 12);
}

// An equal total returns false too, so the result tells a new record from a repeated one.
TEST_F(StoredSettings, BestScoreRisesOnlyOnAStrictlyGreaterTotal) {
    settings::write(settings::kBestScoreKey, 100.0f);
    EXPECT_FALSE(settings::raiseBestScore(100.0f));
    EXPECT_FALSE(settings::raiseBestScore(50.0f));
    EXPECT_EQ(settings::read(settings::kBestScoreKey), 100.0f);
    EXPECT_TRUE(settings::raiseBestScore(100.1f));
    EXPECT_EQ(settings::read(settings::kBestScoreKey), 100.1f);
}

// Two copies of the game on one store, started before either scored: the one ending its run last
// with a lower best score leaves the higher one stored, while the times go to the last writer.
TEST_F(StoredSettings, TwoCopiesKeepTheHigherBestScoreAndTheLastTimes) {
    const engine::AppIdentity identity = AppDelegate().identity();
    EXPECT_EQ(identity.storeHighestKeys, std::set<std::string>{settings::kBestScoreKey});
    // The settings functions work on this instance, so they act for `mine`; `other` is driven
    // through its own methods.
    KeyValueStore& mine = KeyValueStore::instance();
    KeyValueStore other;
    for (KeyValueStore* copy : {&mine, &other}) { // as each game's start opens it
        // Both copies are open before either writes; otherwise the second would start out knowing
        // the first one's score and there would be no conflict to settle.
        copy->setMagic(identity.storeMagic);
        copy->setHighestKeys(identity.storeHighestKeys);
        copy->open(storePath());
    }

    other.setFloat(settings::kMemoriseTimeKey, 9.0f);
    other.setFloat(settings::kBestScoreKey, 7.3f); // its run ends first, higher
    EXPECT_TRUE(settings::raiseBestScore(3.3f));   // above what this copy read at its start
    // The true above means only that 3.3 beat this copy's own value. The 7.3 already stored wins
    // over it, and this copy now reads the 7.3 as well.
    EXPECT_EQ(settings::read(settings::kBestScoreKey), 7.3f);
    // Not among the highest keys, so this later and lower value replaces the 9.0.
    settings::write(settings::kMemoriseTimeKey, 2.0f);

    // Opened again to get what the file holds, not what `other` remembers from its own writes.
    ASSERT_TRUE(other.open(storePath()));
    EXPECT_EQ(other.getFloat(settings::kBestScoreKey), 7.3f);
    EXPECT_EQ(other.getFloat(settings::kMemoriseTimeKey), 2.0f);
}

// A child process writes through the store and dies without any flush; a fresh open in the
// parent (the restarted game) must see every value.
TEST_F(StoredSettings, ValuesSurviveTheProcessBeingKilledWithoutAFlush) {
    for (bool killed : {false, true}) {
        // A file for each round, or the second could pass on values left by the first.
        std::string path = storePath() + (killed ? "-killed" : "-exited");
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // After fork the child changes its own copy of the memory, so its values can reach the
            // parent only through the file.
            KeyValueStore::instance().open(path);
            settings::write(settings::kMemoriseTimeKey, 5.2f);
            settings::write(settings::kFillTimeKey, 6.0f);
            settings::raiseBestScore(123.5f);
            if (killed)
                raise(SIGKILL);
            // Not a return: the child would go on with the remaining tests. Nor exit(), which
            // would run the exit handlers inherited from the parent.
            _exit(0);
        }
        int status = 0;
        // The child's writes have to be over before the parent opens the file.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Shows that the signal ended the child, and not the _exit after it.
        if (killed) {
            ASSERT_TRUE(WIFSIGNALED(status));
        }
        ASSERT_TRUE(KeyValueStore::instance().open(path));
        EXPECT_EQ(settings::read(settings::kMemoriseTimeKey), 5.2f) << path;
        EXPECT_EQ(settings::read(settings::kFillTimeKey), 6.0f) << path;
        EXPECT_EQ(settings::read(settings::kBestScoreKey), 123.5f) << path;
    }
}

} // namespace
