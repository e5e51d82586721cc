// Where the POSIX platforms keep the user's data.

#include "engine/platform/posix/PosixPaths.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // A null value removes the variable for the scope instead of setting it.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before the change, since setenv may invalidate the pointer
        // getenv returned.
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* name_;
    // Empty means the variable was not set, which the destructor restores differently from a
    // variable set to an empty string.
    std::optional<std::string> old_;
};

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs side by side out of each other's folders.
        root = std::filesystem::temp_directory_path() /
               ("huemind-paths-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    std::filesystem::path root;
};

TEST_F(DataFolderTest, FollowsXdgThenHomeAndIsCreatedUnderTheApplicationsName) {
    std::string xdg = (root / "xdg").string();
    std::string home = (root / "home").string();
    ScopedEnv homeEnv("HOME", home.c_str());
    {
        ScopedEnv xdgEnv("XDG_DATA_HOME", xdg.c_str());
        EXPECT_EQ(engine::posix::userDataFolder("some-game"), xdg + "/some-game");
        EXPECT_TRUE(std::filesystem::is_directory(xdg + "/some-game"));
    }
    // An unset, empty or relative XDG_DATA_HOME must not be used; the folder under HOME is taken
    // instead.
    for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        ScopedEnv xdgEnv("XDG_DATA_HOME", ignored);
        EXPECT_EQ(engine::posix::userDataFolder("other"), home + "/.local/share/other");
    }
    EXPECT_TRUE(std::filesystem::is_directory(home + "/.local/share/other"));
}

} // namespace
