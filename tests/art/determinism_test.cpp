// The generator draws the same bytes on every run, so a rebuild never changes the assets.

#include "art_support.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(Generator, DrawsTheSameBytesOnEveryRun) {
    fs::path again = fs::temp_directory_path() / ("huemind-art-" + std::to_string(getpid()));
    fs::remove_all(again);
    std::string command = std::string("\"") + HUEMIND_ARTGEN + "\" --out \"" + again.string() +
                          "\" --list \"" + HUEMIND_ART_LIST + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(again)) {
        if (!entry.is_regular_file())
            continue;
        fs::path relative = fs::relative(entry.path(), again);
        EXPECT_EQ(art::readBytes(entry.path().string()),
                  art::readBytes((fs::path(art::kAssets) / relative).string()))
            << relative << " differs from the build's copy";
        ++files;
    }
    EXPECT_EQ(files, 98 + 1 + 3 + 3); // pictures, sheet description, slider images, app icons
    fs::remove_all(again);
}

} // namespace
