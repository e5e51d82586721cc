#include "assets_fixture.h"

#include <cstdlib>
#include <optional>

namespace {

using engine::files::assetPath;

struct PathCase {
    const char* name;
    bool accepted;
};

void PrintTo(const PathCase& c, std::ostream* out) {
    *out << '"' << c.name << (c.accepted ? "\" accepted" : "\" rejected");
}

class AssetPathTest : public AssetsTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(AssetPathTest, StaysInsideTheRoot) {
    const PathCase& c = GetParam();
    std::string path = assetPath(c.name);
    if (c.accepted) {
        EXPECT_EQ(path, root.string() + "/" + c.name);
    } else {
        EXPECT_EQ(path, "");
        EXPECT_TRUE(logged(c.name));
    }
}

INSTANTIATE_TEST_SUITE_P(Names, AssetPathTest,
                         ::testing::Values(PathCase{"a.png", true}, PathCase{"fonts/x.ttf", true},
                                           PathCase{"..a/b..", true}, PathCase{"", false},
                                           PathCase{"/etc/passwd", false},
                                           PathCase{"../secret", false},
                                           PathCase{"a/../../secret", false},
                                           PathCase{"a/..", false}));

TEST_F(AssetsTest, RootLosesTrailingSlashesAndNeverBecomesEmpty) {
    engine::files::setAssetRoot(root.string() + "//");
    EXPECT_EQ(assetPath("a.png"), root.string() + "/a.png");
    engine::files::setAssetRoot("");
    EXPECT_EQ(assetPath("a.png"), "./a.png");
    engine::files::setAssetRoot("/");
    EXPECT_EQ(assetPath("a.png"), "/a.png");
}

TEST_F(AssetsTest, ReadFileGivesExactBytesOrNothingWithALogLine) {
    std::string bytes("x\0y\xff\n", 5);
    writeText("data.bin", bytes);
    auto read = engine::files::readFile(assetPath("data.bin"));
    ASSERT_TRUE(read);
    EXPECT_EQ(std::string(read->begin(), read->end()), bytes);

    EXPECT_FALSE(engine::files::readFile(assetPath("absent.bin")));
    EXPECT_TRUE(logged("absent.bin"));
    std::filesystem::create_directories(root / "folder");
    EXPECT_FALSE(engine::files::readFile(assetPath("folder")));
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(AssetsTest, UserDataDirFollowsXdgThenHomeAndIsCreated) {
    std::string xdg = (root / "xdg").string();
    std::string home = (root / "home").string();
    ScopedEnv homeEnv("HOME", home.c_str());
    {
        ScopedEnv xdgEnv("XDG_DATA_HOME", xdg.c_str());
        EXPECT_EQ(engine::files::userDataDir(), xdg + "/huemind");
        EXPECT_TRUE(std::filesystem::is_directory(xdg + "/huemind"));
    }
    for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        ScopedEnv xdgEnv("XDG_DATA_HOME", ignored);
        EXPECT_EQ(engine::files::userDataDir(), home + "/.local/share/huemind");
    }
    EXPECT_TRUE(std::filesystem::is_directory(home + "/.local/share/huemind"));
}

} // namespace
