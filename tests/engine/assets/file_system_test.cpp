#include "assets_fixture.h"

namespace {

using engine::file_system::assetPath;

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
    engine::file_system::setAssetRoot(root.string() + "//");
    EXPECT_EQ(assetPath("a.png"), root.string() + "/a.png");
    engine::file_system::setAssetRoot("");
    EXPECT_EQ(assetPath("a.png"), "./a.png");
    engine::file_system::setAssetRoot("/");
    EXPECT_EQ(assetPath("a.png"), "/a.png");
}

TEST_F(AssetsTest, ReadFileGivesExactBytesOrNothingWithALogLine) {
    std::string bytes("x\0y\xff\n", 5);
    writeText("data.bin", bytes);
    auto read = engine::file_system::readFile(assetPath("data.bin"));
    ASSERT_TRUE(read);
    EXPECT_EQ(std::string(read->begin(), read->end()), bytes);

    EXPECT_FALSE(engine::file_system::readFile(assetPath("absent.bin")));
    EXPECT_TRUE(logged("absent.bin"));
    std::filesystem::create_directories(root / "folder");
    EXPECT_FALSE(engine::file_system::readFile(assetPath("folder")));
}

} // namespace
