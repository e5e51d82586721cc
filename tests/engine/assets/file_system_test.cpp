/*
 * Checks how asset names turn into paths under the root, how files are read, and how a folder is
 * compared with its manifest. The fixture gives each test a fresh temporary folder as the root and
 * captures the log, so the tests write real files, damage them freely and look for the complaint
 * in the log or in the returned text.
 */
#include "assets_fixture.h"
#include "engine/assets/AssetManifest.h"

#include <functional>

namespace {

using engine::file_system::assetPath;

struct PathCase {
    const char* name;
    bool accepted;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside PathCase; without
// it a failing case would be shown as raw bytes.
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

// A ".." that is a whole part of the name is refused even where the path would not leave the root,
// as in "a/.."; dots inside a longer part, as in "..a/b..", are accepted.
INSTANTIATE_TEST_SUITE_P(Names, AssetPathTest,
                         ::testing::Values(PathCase{"a.png", true}, PathCase{"fonts/x.ttf", true},
                                           PathCase{"..a/b..", true}, PathCase{"", false},
                                           PathCase{"/etc/passwd", false},
                                           PathCase{"../secret", false},
                                           PathCase{"a/../../secret", false},
                                           PathCase{"a/..", false}));

TEST_F(AssetsTest, RootLosesTrailingSlashesAndNeverBecomesEmpty) {
    // Changes only the loader's root: the fixture's own `root` still names the folder to clean up,
    // and the next SetUp sets the loader's again.
    engine::file_system::setAssetRoot(root.string() + "//");
    EXPECT_EQ(assetPath("a.png"), root.string() + "/a.png");
    engine::file_system::setAssetRoot("");
    EXPECT_EQ(assetPath("a.png"), "./a.png");
    // Here the slash is the whole root, and the result must still hold just one: "/a.png", not
    // "//a.png".
    engine::file_system::setAssetRoot("/");
    EXPECT_EQ(assetPath("a.png"), "/a.png");
}

TEST_F(AssetsTest, ReadFileGivesExactBytesOrNothingWithALogLine) {
    // The length is given because the zero byte would otherwise end the string after "x".
    std::string bytes("x\0y\xff\n", 5);
    writeText("data.bin", bytes);
    auto read = engine::file_system::readFile(assetPath("data.bin"), 1024);
    ASSERT_TRUE(read);
    EXPECT_EQ(std::string(read->begin(), read->end()), bytes);

    EXPECT_FALSE(engine::file_system::readFile(assetPath("absent.bin"), 1024));
    EXPECT_TRUE(logged("absent.bin"));
    // A folder exists and on some systems can even be opened like a file, so the read itself has
    // to be refused.
    std::filesystem::create_directories(root / "folder");
    EXPECT_FALSE(engine::file_system::readFile(assetPath("folder"), 1024));
}

} // namespace

namespace {

// A folder that arrives as one download is whole only as its manifest lists it: a cut anywhere
// (a file short, the manifest itself short) or a file it does not list says so.
TEST_F(AssetsTest, FolderProblemTellsAWholeFolderFromACutOne) {
    const std::string a = "picture bytes", b = "font bytes";
    auto entry = [](const std::string& name, const std::string& bytes) {
        return engine::asset_manifest::line(name, reinterpret_cast<const uint8_t*>(bytes.data()),
                                      bytes.size()) +
               "\n";
    };
    // The manifest has no entry for itself, yet the whole folder below must pass with it lying
    // there.
    const std::string manifest = entry("a.png", a) + entry("fonts/b.ttf", b);
    // A manifest cut exactly after a line is still well formed, so that cut shows only through the
    // file that is no longer listed.
    struct Case {
        const char* name;
        std::function<void()> damage;
        const char* problem; // "" when whole
    } cases[] = {
        {"whole", [] {}, ""},
        {"a file cut", [&] { writeText("fonts/b.ttf", b.substr(0, 4)); }, "'fonts/b.ttf'"},
        {"a file missing", [&] { std::filesystem::remove(root / "a.png"); }, "'a.png'"},
        {"a file not listed", [&] { writeText("c.png", "more"); }, "'c.png' is not in"},
        {"the manifest cut mid-line",
         [&] { writeText(engine::asset_manifest::kFileName, manifest.substr(0, 70)); }, "cut short"},
        {"the manifest cut after a line",
         [&] { writeText(engine::asset_manifest::kFileName, entry("a.png", a)); },
         "'fonts/b.ttf' is not in"},
        {"no manifest", [&] { std::filesystem::remove(root / engine::asset_manifest::kFileName); },
         "missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is rebuilt for each case, or one case's damage would carry over to the next;
        // c.png needs removing because rewriting the others leaves it there.
        writeText("a.png", a);
        writeText("fonts/b.ttf", b);
        writeText(engine::asset_manifest::kFileName, manifest);
        std::filesystem::remove(root / "c.png");
        c.damage();
        const std::string problem = engine::asset_manifest::folderProblem();
        // An empty text is found in any string, so a search would pass whatever the problem; the
        // whole folder needs an exact comparison.
        if (*c.problem == '\0')
            EXPECT_EQ(problem, "");
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}

} // namespace
