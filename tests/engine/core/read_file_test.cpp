#include "engine/core/ReadFile.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct ReadFileTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("huemind-read-" + std::to_string(::getpid()));
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
};

// Only a regular file within the limit is read; everything else fails at once (a pipe without a
// writer would block a plain open, /dev/zero would never end) and says why.
TEST_F(ReadFileTest, ReadsOnlyARegularFileWithinItsLimit) {
    std::ofstream(dir / "ten", std::ios::binary) << "0123456789";
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", dir / "zero");
    fs::create_symlink(dir / "ten", dir / "link");
    fs::create_directories(dir / "folder");
    struct Case {
        const char* name;
        std::size_t limit;
        bool read;
        int error;
    } cases[] = {
        {"ten", 10, true, 0},
        {"link", 10, true, 0}, // a link to a regular file is that file
        {"ten", 9, false, EFBIG},
        {"pipe", 10, false, engine::kNotARegularFile},
        {"zero", 10, false, engine::kNotARegularFile},
        {"folder", 10, false, EISDIR},
        {"absent", 10, false, ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " within " + std::to_string(c.limit));
        std::vector<uint8_t> bytes{1};
        int error = 0;
        EXPECT_EQ(engine::readWholeFile((dir / c.name).string(), bytes, error, c.limit), c.read);
        if (c.read) {
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123456789");
        } else {
            EXPECT_EQ(error, c.error);
            EXPECT_TRUE(bytes.empty());
        }
    }
    std::vector<uint8_t> bytes;
    std::string why;
    EXPECT_FALSE(engine::readWholeFile((dir / "pipe").string(), bytes, why, 10));
    EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;
    EXPECT_FALSE(engine::readWholeFile((dir / "ten").string(), bytes, why, 9));
    EXPECT_NE(why.find("9 bytes"), std::string::npos) << why;
}

} // namespace
