// The generator draws the same bytes on every run, so a rebuild never changes the assets.

#include "TextTable.h"
#include "pictures.h"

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
                          "\" --list \"" + HUEMIND_ART_LIST + "\" --list \"" +
                          HUEMIND_OPTION_ART_LIST + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(again)) {
        if (!entry.is_regular_file())
            continue;
        fs::path relative = fs::relative(entry.path(), again);
        EXPECT_EQ(pictures::readBytes(entry.path().string()),
                  pictures::readBytes((fs::path(pictures::kAssets) / relative).string()))
            << relative << " differs from the build's copy";
        ++files;
    }
    // Pictures, sheet description, slider images, option pictures, English twins, app icons.
    EXPECT_EQ(files, 98 + 1 + 3 + 13 + int(wordedImages().size()) + 3);
    fs::remove_all(again);
}

} // namespace
