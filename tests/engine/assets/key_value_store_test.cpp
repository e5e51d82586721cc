#include "assets_fixture.h"
#include "engine/assets/KeyValueStore.h"

#include <cfloat>
#include <cmath>
#include <csignal>
#include <cstring>
#include <functional>
#include <limits>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

using engine::KeyValueStore;

class StoreTest : public AssetsTest {
protected:
    void SetUp() override {
        AssetsTest::SetUp();
        path = (root / "data" / "store").string();
        store().setMagic("test-store");
    }

    KeyValueStore& store() { return store_; }
    bool reopen() { return store().open(path); }

    std::string contents(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::string path;
    KeyValueStore store_;
};

bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(StoreTest, WriteSurvivesAKillRightAfterItReturns) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        KeyValueStore s;
        s.setMagic("test-store");
        s.open(path);
        s.setFloat("TIME_SETTING_PIC_RMEBER_KEY", 5.2f);
        s.setFloat("HIGHEST_SCORE_KEY", 321.5f);
        ::raise(SIGKILL);
        ::_exit(0); // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    EXPECT_TRUE(reopen());
    EXPECT_EQ(store().getFloat("TIME_SETTING_PIC_RMEBER_KEY"), 5.2f);
    EXPECT_EQ(store().getFloat("HIGHEST_SCORE_KEY"), 321.5f);
    EXPECT_EQ(store().path(), path);
}

TEST_F(StoreTest, AbsentKeyReadsZeroAndBadKeysAreRejected) {
    EXPECT_TRUE(reopen()); // a missing store is a fresh one
    EXPECT_EQ(store().getFloat("never written"), 0.0f);

    store().setFloat("", 1.0f);
    store().setFloat("two\nlines", 2.0f);
    EXPECT_TRUE(logged("invalid key"));
    EXPECT_EQ(store().getFloat(""), 0.0f);
    EXPECT_EQ(store().getFloat("two\nlines"), 0.0f);

    // Everything else is a key: spaces, tabs, separators, UTF-8, trailing carriage return.
    const std::vector<std::string> keys = {"a b", "\tx=y ", "最高纪录", "checksum 0", "end\r"};
    for (std::size_t i = 0; i < keys.size(); ++i)
        store().setFloat(keys[i], static_cast<float>(i + 1));
    ASSERT_TRUE(reopen());
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(store().getFloat(keys[i]), static_cast<float>(i + 1)) << keys[i];
}

// A file the game wrote before its names moved out of the engine: the same values under the same
// magic must still give these bytes, or every player's store would read as damaged.
TEST_F(StoreTest, WritesTheBytesEarlierBuildsWrote) {
    store().setMagic("huemind-store");
    reopen();
    store().setFloat("TIME_SETTING_PIC_RMEBER_KEY", 7.6f);
    store().setFloat("TIME_SETTING_PIC_FILL_KEY", 3.0f);
    EXPECT_EQ(contents(path), "huemind-store 1\n"
                              "3 TIME_SETTING_PIC_FILL_KEY\n"
                              "7.6 TIME_SETTING_PIC_RMEBER_KEY\n"
                              "checksum 65842ddee5e3614c\n");
}

TEST_F(StoreTest, AnotherApplicationsStoreIsNotRead) {
    store().setMagic("game-a");
    reopen();
    store().setFloat("score", 9.0f);
    ASSERT_TRUE(reopen());
    EXPECT_EQ(store().getFloat("score"), 9.0f);

    store().setMagic("game-b");
    logLines.clear();
    EXPECT_FALSE(reopen());
    EXPECT_TRUE(logged("not a store file"));
    EXPECT_EQ(store().getFloat("score"), 0.0f);
}

TEST_F(StoreTest, WithoutAFileValuesLiveInMemoryOnly) {
    logLines.clear();
    EXPECT_TRUE(store().open(""));
    EXPECT_TRUE(logged("in memory"));
    store().setFloat("a", 4.0f);
    store().flush();
    EXPECT_EQ(store().getFloat("a"), 4.0f);
    EXPECT_FALSE(std::filesystem::exists(root / "data"));
}

TEST_F(StoreTest, FloatsRoundTripExactly) {
    const std::vector<float> values = {0.1f,
                                       5.2f,
                                       1e-30f,
                                       123456.7f,
                                       -2.4f,
                                       -0.0f,
                                       std::numeric_limits<float>::denorm_min(),
                                       FLT_MAX,
                                       -std::numeric_limits<float>::infinity(),
                                       9.9f};
    reopen();
    for (std::size_t i = 0; i < values.size(); ++i)
        store().setFloat("k" + std::to_string(i), values[i]);
    ASSERT_TRUE(reopen());
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_TRUE(sameBits(store().getFloat("k" + std::to_string(i)), values[i]))
            << values[i] << " read back as " << store().getFloat("k" + std::to_string(i));
}

// Damage done to a store file after it was written.
struct Damage {
    const char* what;
    std::function<void(std::string&)> apply;
};

const std::vector<Damage>& damages() {
    static const std::vector<Damage> all = {
        {"empty", [](std::string& s) { s.clear(); }},
        {"cut short", [](std::string& s) { s.resize(s.size() / 2); }},
        {"one byte changed", [](std::string& s) { s[s.find('7')] = '8'; }},
        {"header line lost", [](std::string& s) { s = s.substr(s.find('\n') + 1); }},
        {"garbage", [](std::string& s) { s = std::string("\x89PNG\0\0\xff", 7); }},
    };
    return all;
}

void damage(const std::string& file, const Damage& how) {
    std::string text;
    {
        std::ifstream in(file, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    how.apply(text);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

TEST_F(StoreTest, DamagedFileFallsBackToTheBackupThenToEmpty) {
    for (const Damage& how : damages()) {
        SCOPED_TRACE(how.what);
        std::filesystem::remove_all(root / "data");
        reopen();
        store().setFloat("score", 17.0f);
        store().setFloat("score", 27.0f); // the backup keeps 17
        damage(path, how);

        logLines.clear();
        EXPECT_TRUE(reopen());
        EXPECT_TRUE(logged("damaged"));
        EXPECT_TRUE(logged("backup"));
        EXPECT_EQ(store().getFloat("score"), 17.0f);

        damage(path + ".bak", how);
        EXPECT_FALSE(reopen());
        EXPECT_EQ(store().getFloat("score"), 0.0f);
        store().setFloat("score", 5.0f); // and the store works again
        ASSERT_TRUE(reopen());
        EXPECT_EQ(store().getFloat("score"), 5.0f);
    }
}

TEST_F(StoreTest, WritingAfterRecoveryKeepsTheGoodBackup) {
    reopen();
    store().setFloat("a", 1.0f);
    store().setFloat("a", 2.0f);
    damage(path, damages()[1]);
    reopen(); // from the backup: a = 1
    // The damaged file must not become the backup when it is replaced.
    store().setFloat("b", 3.0f);
    damage(path, damages()[1]);
    ASSERT_TRUE(reopen());
    EXPECT_EQ(store().getFloat("a"), 1.0f);
}

TEST_F(StoreTest, MissingFileWithABackupUsesTheBackup) {
    reopen();
    store().setFloat("a", 1.0f);
    store().setFloat("a", 2.0f);
    std::filesystem::remove(path);
    EXPECT_TRUE(reopen());
    EXPECT_EQ(store().getFloat("a"), 1.0f);
}

// A way to make writes into the store's folder fail, and to undo it; false when it cannot
// (folder permissions do not bind root).
struct Blocker {
    const char* what;
    std::function<bool(const std::string& path)> block;
    std::function<void(const std::string& path)> unblock;
};

void PrintTo(const Blocker& blocker, std::ostream* out) {
    *out << blocker.what;
}

class StoreWriteFailureTest : public StoreTest, public ::testing::WithParamInterface<Blocker> {};

TEST_P(StoreWriteFailureTest, KeepsTheOldFileAndTheValueInMemory) {
    reopen();
    store().setFloat("a", 1.0f);
    std::string before = contents(path);
    ASSERT_FALSE(before.empty());
    if (!GetParam().block(path))
        GTEST_SKIP() << GetParam().what << " does not stop writes here";

    logLines.clear();
    store().setFloat("a", 2.0f);
    EXPECT_TRUE(logged("values stay in memory"));
    // Refused again (a slider step): the store said so once already.
    logLines.clear();
    store().setFloat("a", 3.0f);
    EXPECT_FALSE(logged("values stay in memory"));
    EXPECT_EQ(store().getFloat("a"), 3.0f);
    EXPECT_EQ(contents(path), before);
    store().flush(); // still failing: no crash, nothing lost
    EXPECT_EQ(contents(path), before);

    GetParam().unblock(path);
    store().flush(); // retries the failed write
    ASSERT_TRUE(reopen());
    EXPECT_EQ(store().getFloat("a"), 3.0f);

    // After a write went through, the next refusal is news again.
    GetParam().block(path);
    logLines.clear();
    store().setFloat("a", 4.0f);
    EXPECT_TRUE(logged("values stay in memory"));
    GetParam().unblock(path);
}

INSTANTIATE_TEST_SUITE_P(
    Blockers, StoreWriteFailureTest,
    ::testing::Values(Blocker{"read-only folder",
                              [](const std::string& path) {
                                  auto folder = std::filesystem::path(path).parent_path();
                                  ::chmod(folder.c_str(), 0555);
                                  auto probe = folder / "probe";
                                  bool writable = std::ofstream(probe).good();
                                  std::filesystem::remove(probe);
                                  return !writable;
                              },
                              [](const std::string& path) {
                                  ::chmod(std::filesystem::path(path).parent_path().c_str(), 0755);
                              }},
                      Blocker{"temporary file's place taken",
                              [](const std::string& path) {
                                  std::filesystem::create_directories(path + ".tmp/full");
                                  return true;
                              },
                              [](const std::string& path) {
                                  std::filesystem::remove_all(path + ".tmp");
                              }}),
    [](const auto& info) { return std::string(info.index == 0 ? "ReadOnlyFolder" : "TmpTaken"); });

} // namespace
