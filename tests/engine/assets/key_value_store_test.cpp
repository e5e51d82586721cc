#include "assets_fixture.h"
#include "engine/assets/KeyValueStore.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <pthread.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace {

using engine::KeyValueStore;

class StoreTest : public AssetsTest {
protected:
    // The base class must run first, since it makes the root. The "data" folder is left out on
    // purpose of the set-up: the store has to create it when it needs it. The magic is set before
    // a test opens the store.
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

// Compares the bytes, because == would take -0.0 and 0.0 for the same value.
bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// SIGKILL runs no destructor and flushes no buffer of the process, so a value can only be found
// afterwards if setFloat had already handed it to the system when it returned.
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
    // The signal shows that the child got past both writes; an earlier exit or another crash fails
    // here and not as a confusing wrong value below.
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
    // The file keeps one entry a line, so a key with a line break in it could not be read back as
    // one key.
    store().setFloat("two\nlines", 2.0f);
    EXPECT_TRUE(logged("invalid key"));
    EXPECT_EQ(store().getFloat(""), 0.0f);
    EXPECT_EQ(store().getFloat("two\nlines"), 0.0f);

    // Everything else is a key: spaces, tabs, separators, UTF-8, trailing carriage return.
    const std::vector<std::string> keys = {"a b", "\tx=y ", "最高纪录", "checksum 0", "end\r"};
    // Values start at 1 because 0 is also the answer for an absent key. The key "checksum 0" gets
    // 4 and so stands as "4 checksum 0": the value comes first, which keeps the line apart from
    // the real checksum line.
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
    // The fill key comes first although it was written second, so the order of the entries does
    // not follow the order of the writes. Numbers are in short form: 3.0f as "3" and 7.6f as
    // "7.6".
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

    // The new magic counts from the next open on. That open must refuse the file and also forget
    // the 9 it had loaded under the old magic.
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
    // Neither the write nor the flush may have made the folder that the fixture's path names.
    EXPECT_FALSE(std::filesystem::exists(root / "data"));
}

TEST_F(StoreTest, FloatsRoundTripExactly) {
    // Covers what a decimal text form easily loses: the last bits of 0.1f, the sign of -0.0f, the
    // smallest denormal, the largest finite value and an infinity.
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

// Other tests pick an entry by its index ([1] is "cut short"), so the order matters. "one byte
// changed" needs a 7 in the text. It turns "27 score" into "28 score", which is still a
// well-formed line, so only the checksum can give it away.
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
        // The inner block closes the reader before the same file is truncated and written again.
        std::ifstream in(file, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    how.apply(text);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

TEST_F(StoreTest, DamagedFileFallsBackToTheBackupThenToEmpty) {
    for (const Damage& how : damages()) {
        SCOPED_TRACE(how.what);
        // Each kind of damage starts without a file or a backup, or the copies left by the
        // previous round would answer for it.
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

        // Opening from the backup has left the damaged main file as it was. With the backup spoilt
        // too, no good copy remains: open answers false and the store starts empty.
        damage(path + ".bak", how);
        EXPECT_FALSE(reopen());
        EXPECT_EQ(store().getFloat("score"), 0.0f);
        store().setFloat("score", 5.0f); // and the store works again
        ASSERT_TRUE(reopen());
        EXPECT_EQ(store().getFloat("score"), 5.0f);
    }
}

// Traces one recovery: the file holds a = 2 and the backup a = 1. The file is cut and the backup
// loaded, then writing b gives a file with a = 1 and b = 3. When that file is cut as well, a = 1
// can only come from a backup that the write of b left good.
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
    // A missing file means a fresh store only when there is no backup either. Here the backup
    // still holds the value before the last write, so 1 comes back and not 2.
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

// GoogleTest finds this by the argument's namespace and shows the name in its messages in place of
// the object's raw bytes.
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
    EXPECT_EQ(logLines.size(), 1u) << logLines.front(); // one line, with the reason in it
    // Refused again (slider steps): the store said so once already, and nothing below it speaks.
    logLines.clear();
    store().setFloat("a", 2.5f);
    store().setFloat("a", 3.0f);
    EXPECT_TRUE(logLines.empty()) << logLines.front();
    EXPECT_EQ(store().getFloat("a"), 3.0f);
    EXPECT_EQ(contents(path), before);
    EXPECT_FALSE(store().flush()); // still failing: no crash, nothing lost
    EXPECT_EQ(contents(path), before);

    GetParam().unblock(path);
    EXPECT_TRUE(store().flush()); // retries the failed write, and says it is over
    EXPECT_TRUE(logged("written again"));
    ASSERT_TRUE(reopen());
    EXPECT_EQ(store().getFloat("a"), 3.0f);

    // After a write went through, the next refusal is news again.
    GetParam().block(path);
    logLines.clear();
    store().setFloat("a", 4.0f);
    EXPECT_TRUE(logged("values stay in memory"));
    GetParam().unblock(path);
}

// The last function names the tests by position, index 0 as ReadOnlyFolder and the other as
// SizeLimit, so the blockers must keep this order.
INSTANTIATE_TEST_SUITE_P(
    Blockers, StoreWriteFailureTest,
    ::testing::Values(Blocker{"read-only folder",
                              [](const std::string& path) {
                                  auto folder = std::filesystem::path(path).parent_path();
                                  ::chmod(folder.c_str(), 0555);
                                  auto probe = folder / "probe";
                                  // Tries a real write, since the mode bits alone do not tell
                                  // whether they bind this user. If the probe can be created, the
                                  // case is skipped.
                                  bool writable = std::ofstream(probe).good();
                                  std::filesystem::remove(probe);
                                  return !writable;
                              },
                              [](const std::string& path) {
                                  ::chmod(std::filesystem::path(path).parent_path().c_str(), 0755);
                              }},
                      // Binds root too; the signal would otherwise end the process.
                      Blocker{"file size limit",
                              [](const std::string&) {
                                  // With the signal ignored, a write past the limit fails with an
                                  // error that the store can handle.
                                  std::signal(SIGXFSZ, SIG_IGN);
                                  struct rlimit limit {};
                                  ::getrlimit(RLIMIT_FSIZE, &limit);
                                  // Eight bytes are fewer than the 13 of the header line
                                  // "test-store 1" with its line break, so no store file fits.
                                  // Only the soft limit is lowered: the hard one stays, and
                                  // unblock can raise the soft limit back to it.
                                  limit.rlim_cur = 8;
                                  return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
                              },
                              [](const std::string&) {
                                  struct rlimit limit {};
                                  ::getrlimit(RLIMIT_FSIZE, &limit);
                                  limit.rlim_cur = limit.rlim_max;
                                  ::setrlimit(RLIMIT_FSIZE, &limit);
                                  std::signal(SIGXFSZ, SIG_DFL);
                              }}),
    [](const auto& info) { return std::string(info.index == 0 ? "ReadOnlyFolder" : "SizeLimit"); });

// What may stand at the store's path instead of a store the game wrote. The game opens it, writes
// a score, and must neither hang, nor read without end, nor destroy what was there.
struct PathCase {
    // Also gives the test its name once all but letters and digits are dropped, so two cases must
    // not differ in spaces or punctuation alone.
    const char* what;
    std::function<bool(const std::string& path)> prepare; // false: cannot be set up here
    bool opens;                                           // what open() answers
    // Null when the case expects no particular line; the test then skips the log check.
    const char* logged;                                   // a part of what the log must say
    std::function<void(const std::string& path)> holds;   // after the write
};

void PrintTo(const PathCase& c, std::ostream* out) {
    *out << c.what;
}

bool isFifo(const std::string& path) {
    struct stat info {};
    // lstat looks at the path itself and does not follow a link. Nothing is opened either, as
    // opening a pipe for reading would wait for a writer.
    return ::lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// A free function because the cases' lambdas are built outside any fixture and cannot call its
// contents().
std::string fileText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string kGarbage("\x89PNG\0\0\xff", 7);
// One byte more than 16 MiB: 16 x 1048576 + 1 = 16777217.
constexpr std::uintmax_t kTooLarge = (16u << 20) + 1;

class StorePathTest : public StoreTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(StorePathTest, NeitherHangsNorDestroysWhatIsThere) {
    const PathCase& c = GetParam();
    // The cases put something at the path before the store is first opened, so its folder must be
    // there already.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (!c.prepare(path))
        GTEST_SKIP() << c.what << " cannot be set up here";
    logLines.clear();
    EXPECT_EQ(reopen(), c.opens);
    if (c.logged) {
        EXPECT_TRUE(logged(c.logged)) << c.logged;
    }
    store().setFloat("score", 42.0f);
    EXPECT_EQ(store().getFloat("score"), 42.0f); // in memory at least
    c.holds(path);
}

// Reads through a second store, so the value has to come from the file and not from the fixture's
// memory. It needs the fixture's magic, or the file would be refused. The expected value is
// captured by copy because the returned function outlives this call.
auto readsBack(float expected) {
    return [expected](const std::string& path) {
        KeyValueStore again;
        again.setMagic("test-store");
        EXPECT_TRUE(again.open(path));
        EXPECT_EQ(again.getFloat("score"), expected);
    };
}

// The cases fall into three groups. The pipe, the device link and the folder stay where they are,
// and the score lives in memory. The file that is too large, the damaged one and the unreadable
// one are moved to ".damaged", and a new store takes the path. The last two are no obstacle: open
// answers true and the score reaches the file.
INSTANTIATE_TEST_SUITE_P(
    Paths, StorePathTest,
    ::testing::Values(
        PathCase{"a pipe",
                 [](const std::string& path) { return ::mkfifo(path.c_str(), 0644) == 0; }, false,
                 "not a regular file", [](const std::string& path) { EXPECT_TRUE(isFifo(path)); }},
        PathCase{"a link to an endless device",
                 [](const std::string& path) { return ::symlink("/dev/zero", path.c_str()) == 0; },
                 false, "not a regular file",
                 [](const std::string& path) {
                     EXPECT_TRUE(std::filesystem::is_symlink(path));
                     // Following the link must not leave a lock file beside its target, outside
                     // the test's own folder.
                     EXPECT_FALSE(std::filesystem::exists("/dev/zero.lock"));
                 }},
        PathCase{"a folder",
                 [](const std::string& path) { return std::filesystem::create_directory(path); },
                 false, "a folder",
                 [](const std::string& path) { EXPECT_TRUE(std::filesystem::is_directory(path)); }},
        PathCase{"a file larger than any store",
                 [](const std::string& path) {
                     std::ofstream(path).put('x');
                     std::filesystem::resize_file(path, kTooLarge); // sparse: quick to make
                     return true;
                 },
                 false, "larger than",
                 [](const std::string& path) {
                     // The full size shows that the file was set aside whole, not cut or copied in
                     // part.
                     EXPECT_EQ(std::filesystem::file_size(path + ".damaged"), kTooLarge);
                     readsBack(42.0f)(path);
                 }},
        PathCase{"a damaged file without a backup",
                 [](const std::string& path) {
                     std::ofstream(path, std::ios::binary) << kGarbage;
                     return true;
                 },
                 false, "damaged",
                 [](const std::string& path) {
                     EXPECT_EQ(fileText(path + ".damaged"), kGarbage);
                     readsBack(42.0f)(path);
                 }},
        PathCase{"a store nobody may read",
                 [](const std::string& path) {
                     std::ofstream(path, std::ios::binary) << "test-store 1\n";
                     ::chmod(path.c_str(), 0);
                     return !std::ifstream(path).good(); // root reads it anyway
                 },
                 false, "cannot read",
                 [](const std::string& path) {
                     EXPECT_TRUE(std::filesystem::exists(path + ".damaged"));
                     readsBack(42.0f)(path);
                 }},
        PathCase{"a folder where the temporary file used to go",
                 [](const std::string& path) {
                     // The folder has something in it, so neither a plain remove nor a rename over
                     // it would clear the name; the write must succeed without it.
                     return std::filesystem::create_directories(path + ".tmp/full");
                 },
                 true, nullptr, readsBack(42.0f)},
        PathCase{"a link to the store elsewhere",
                 [](const std::string& path) {
                     // The link is relative, so it resolves from the folder it lies in. The
                     // target's folder exists but the target does not yet, which makes this a
                     // fresh store and open answers true.
                     auto target = std::filesystem::path(path).parent_path() / "elsewhere" / "real";
                     std::filesystem::create_directories(target.parent_path());
                     return ::symlink("elsewhere/real", path.c_str()) == 0;
                 },
                 true, nullptr,
                 [](const std::string& path) {
                     // Renaming a new file over the path would replace the link and leave the
                     // target unwritten. Both checks together show that the write went through the
                     // link.
                     EXPECT_TRUE(std::filesystem::is_symlink(path));
                     auto target = std::filesystem::path(path).parent_path() / "elsewhere" / "real";
                     EXPECT_NE(fileText(target.string()).find("score"), std::string::npos);
                     readsBack(42.0f)(path);
                 }}),
    [](const auto& info) {
        // Test names may not hold spaces, so "a pipe" becomes "apipe".
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
        return name;
    });

// Two copies of the game on one store: each write changes only its own key.
TEST_F(StoreTest, TwoInstancesKeepEachOthersChanges) {
    KeyValueStore other;
    other.setMagic("test-store");
    reopen();
    // Both stores are open before either writes, so neither has loaded the other's key. Writing
    // "best" must take "memorise" from the file first, and writing "fill" must take "best"; saving
    // only what is in memory would drop them.
    other.open(path);
    store().setFloat("memorise", 5.0f);
    other.setFloat("best", 300.0f);
    store().setFloat("fill", 7.0f);
    ASSERT_TRUE(reopen());
    EXPECT_EQ(store().getFloat("memorise"), 5.0f);
    EXPECT_EQ(store().getFloat("best"), 300.0f);
    EXPECT_EQ(store().getFloat("fill"), 7.0f);
}

// The same with both writing at once, in processes of their own: the lock keeps every write.
TEST_F(StoreTest, ConcurrentWritersLoseNothing) {
    constexpr int kWrites = 60;
    reopen();
    std::vector<pid_t> children;
    for (int writer = 0; writer < 2; ++writer) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            KeyValueStore s;
            s.setMagic("test-store");
            s.open(path);
            for (int i = 0; i < kWrites; ++i)
                s.setFloat("w" + std::to_string(writer) + "-" + std::to_string(i), float(i + 1));
            // A writer that lost the lock to the other for longer than the wait still holds its
            // values; as a game does at its end, it writes them once it has the lock.
            while (!s.flush())
                ::usleep(1000);
            ::_exit(0);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ASSERT_TRUE(reopen());
    for (int writer = 0; writer < 2; ++writer)
        for (int i = 0; i < kWrites; ++i)
            EXPECT_EQ(store().getFloat("w" + std::to_string(writer) + "-" + std::to_string(i)),
                      float(i + 1));
}

namespace two_writers {

KeyValueStore& opened(KeyValueStore& s, const std::string& path) {
    s.setMagic("test-store");
    s.setHighestKeys({"best"});
    s.open(path);
    return s;
}

} // namespace two_writers

// Two copies of a game on one store, each with the best score of its own run: the one that writes
// last knows a lower best score, and must not lower the stored one; other keys go to the last
// writer, lower or not.
TEST_F(StoreTest, TwoWritersNeverLowerAHighestKey) {
    KeyValueStore first, second;
    two_writers::opened(first, path);
    two_writers::opened(second, path); // both started before either scored
    first.setFloat("best", 7.3f);
    first.setFloat("time", 9.0f);
    second.setFloat("best", 3.3f);
    second.setFloat("time", 2.0f);
    EXPECT_EQ(second.getFloat("best"), 7.3f); // what the store held wins, and is what it reads

    KeyValueStore fresh;
    two_writers::opened(fresh, path);
    EXPECT_EQ(fresh.getFloat("best"), 7.3f);
    EXPECT_EQ(fresh.getFloat("time"), 2.0f);

    // A higher one still goes in; a stored value that is not a number (an edited file) loses.
    second.setFloat("best", 8.0f);
    EXPECT_EQ(two_writers::opened(fresh, path).getFloat("best"), 8.0f);
    float low = 1.5f;
    for (float odd : {std::numeric_limits<float>::infinity(), std::nanf("")}) {
        KeyValueStore editor; // a store without the rule writes anything
        editor.setMagic("test-store");
        editor.open(path);
        editor.setFloat("best", odd);
        first.setFloat("best", low);
        EXPECT_EQ(two_writers::opened(fresh, path).getFloat("best"), low) << odd;
        low /= 2;
    }

    // Without the rule the same key is last-writer-wins: the rule is the application's to give.
    KeyValueStore plain;
    plain.setMagic("test-store");
    plain.open(path);
    plain.setFloat("best", 0.5f);
    EXPECT_EQ(two_writers::opened(fresh, path).getFloat("best"), 0.5f);
}

// A writer that read the store before ours was written (a tab without a cross-tab lock) may still
// lower a highest key: reading again puts ours back, and takes the other's other values.
TEST_F(StoreTest, ReloadTakesOthersValuesAndPutsAHigherBestBack) {
    KeyValueStore mine;
    two_writers::opened(mine, path);
    mine.setFloat("best", 9.0f);
    mine.setFloat("time", 4.0f);
    KeyValueStore racing;
    racing.setMagic("test-store");
    racing.open(path);
    racing.setFloat("best", 2.0f);
    racing.setFloat("time", 6.0f);

    EXPECT_TRUE(mine.reload());
    EXPECT_EQ(mine.getFloat("time"), 6.0f);
    EXPECT_EQ(mine.getFloat("best"), 9.0f);
    KeyValueStore fresh;
    two_writers::opened(fresh, path);
    EXPECT_EQ(fresh.getFloat("best"), 9.0f);
    EXPECT_EQ(fresh.getFloat("time"), 6.0f);
    EXPECT_FALSE(mine.reload()); // nothing new
}

// Another program holds the store's lock (a stuck copy, a backup tool): a write waits a fraction
// of a second, keeps its values in memory and says so once; a signal during the wait is seen by
// its handler and does not stretch the wait; the first write after the lock is free saves all.
TEST_F(StoreTest, AHeldLockNeitherFreezesWritesNorSwallowsASignal) {
    reopen();
    store().setFloat("a", 1.0f);
    int held[2], release[2];
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(release), 0);
    pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        int fd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT, 0644);
        char c = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'h' : 'x';
        (void)!::write(held[1], &c, 1);
        (void)!::read(release[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(held[0], &c, 1), 1);
    ASSERT_EQ(c, 'h');

    static volatile std::sig_atomic_t signalled = 0;
    signalled = 0;
    auto previous = std::signal(SIGTERM, [](int) { signalled = 1; });
    pthread_t waiting = ::pthread_self();
    std::thread signaller([waiting] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ::pthread_kill(waiting, SIGTERM);
    });
    logLines.clear();
    store().setFloat("a", 2.0f); // returns, the lock still held
    signaller.join();
    EXPECT_EQ(signalled, 1);
    EXPECT_TRUE(logged("holds the lock"));
    store().setFloat("b", 3.0f);
    EXPECT_FALSE(store().flush());
    EXPECT_EQ(std::count_if(logLines.begin(), logLines.end(),
                            [](const std::string& l) { return l.find("lock") != l.npos; }),
              1);
    EXPECT_EQ(store().getFloat("a"), 2.0f);
    EXPECT_EQ(store().getFloat("b"), 3.0f);
    EXPECT_NE(contents(path).find("1 a\n"), std::string::npos); // the file as it was

    (void)!::write(release[1], "r", 1);
    ASSERT_EQ(::waitpid(holder, nullptr, 0), holder);
    EXPECT_TRUE(store().flush());
    EXPECT_TRUE(logged("free again"));
    std::signal(SIGTERM, previous);
    for (int fd : {held[0], held[1], release[0], release[1]})
        ::close(fd);
    ASSERT_TRUE(reopen());
    EXPECT_EQ(store().getFloat("a"), 2.0f);
    EXPECT_EQ(store().getFloat("b"), 3.0f);
}

} // namespace
