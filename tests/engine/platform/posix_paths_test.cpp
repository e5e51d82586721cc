// Where the POSIX platforms keep the user's data.

#include "engine/platform/posix/PosixPaths.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // A null value unsets the variable for the scope. The old value is copied before the change,
    // because setenv or unsetenv may invalidate the pointer getenv returned.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // An empty optional means the variable was unset before, so it is unset again rather than left
    // as an empty string.
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    // Kept as a bare pointer and read again in the destructor, so the name must outlive the
    // object; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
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
    // The cast gives the braced list one element type, const char*, which a bare nullptr beside
    // string literals would not. Unset, empty and relative values must all fall back to HOME.
    for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        ScopedEnv xdgEnv("XDG_DATA_HOME", ignored);
        EXPECT_EQ(engine::posix::userDataFolder("other"), home + "/.local/share/other");
    }
    EXPECT_TRUE(std::filesystem::is_directory(home + "/.local/share/other"));
}

} // namespace

// The asset folder for an executable: beside it (a build, moved or not), else installed relative
// to it (any prefix, or a package unpacked anywhere), else the build's own folder.
TEST_F(DataFolderTest, AssetsAreFoundBesideThenInstalledRelativeToTheExecutable) {
    namespace fs = std::filesystem;
    // Relative to the executable's folder: from usr/games it leads to usr/share/games/huemind.
    const std::string installed = "../share/games/huemind";
    struct Case {
        const char* what;
        std::vector<const char*> folders; // made under the root
        const char* buildTree;
        const char* expected; // under the root, or the build tree as given
    } cases[] = {
        {"a build: assets beside",
         {"usr/games/assets", "usr/share/games/huemind"},
         "/b/assets",
         "usr/games/assets"},
        {"installed", {"usr/share/games/huemind"}, "/b/assets", "usr/share/games/huemind"},
        {"neither: the build's folder", {}, "/b/assets", "/b/assets"},
        {"neither, no build folder: where it would be installed",
         {},
         "",
         "usr/share/games/huemind"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty tree; otherwise the usr/games/assets made by the first
        // case would still be there for the "installed" one.
        fs::remove_all(root);
        fs::create_directories(root / "usr/games");
        for (const char* folder : c.folders)
            fs::create_directories(root / folder);
        // Only the folder usr/games exists; no file is created at this path, so the lookup has to
        // work from the path alone.
        std::string exe = (root / "usr/games/huemind").string();
        // A leading slash marks the build tree, expected back unchanged; anything else is taken
        // under the root.
        std::string expected = c.expected[0] == '/' ? c.expected : (root / c.expected).string();
        EXPECT_EQ(engine::posix::assetRootFor(exe, installed, c.buildTree), expected);
    }
}
