/*
 * Checks that loading a PNG gives premultiplied pixels, that saving turns them back into straight
 * ones, and that both report failure without leaving a result. The stb functions write the source
 * file and read the saved one, so neither engine function is tested only against the other. Files
 * go into the temporary folder of the fixture, which also collects the log lines that the
 * unreadable cases count and search.
 */
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "file_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

class ImageFiles : public FileFixture {
protected:
    std::string path(const char* name) const { return (dir_ / name).string(); }
    void writeBytes(const std::string& file, const std::vector<uint8_t>& bytes) const {
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    // A file that cannot be opened gives an empty vector, not an error.
    std::vector<uint8_t> readBytes(const std::string& file) const {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

// Straight RGBA pixels: opaque, half, faint and fully transparent (with colour that must vanish).
const std::vector<uint8_t> kStraight = {200, 100, 50,  255, 200, 100, 50, 128,
                                        255, 255, 255, 3,   90,  180, 40, 0};

TEST_F(ImageFiles, LoadPremultipliesAndSaveRestoresStraightPixels) {
    const std::string source = path("straight.png");
    ASSERT_TRUE(stbi_write_png(source.c_str(), 2, 2, 4, kStraight.data(), 8));

    auto image = loadImageFile(source);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 2);
    // Colour times alpha over 255, rounded: 200 at alpha 128 gives 100, and 255 at alpha 3 gives
    // 3.
    const std::vector<uint8_t> premultiplied = {200, 100, 50, 255, 100, 50, 25, 128,
                                                3,   3,   3,  3,   0,   0,  0,  0};
    EXPECT_EQ(image->pixels, premultiplied);

    const std::string saved = path("saved.png");
    ASSERT_TRUE(savePng(*image, saved));
    int w = 0, h = 0, n = 0;
    stbi_uc* back = stbi_load(saved.c_str(), &w, &h, &n, 4);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(w * h, 4);
    for (int i = 0; i < 16; ++i) {
        // i | 3 is the alpha byte of the pixel holding byte i: 4 to 7 all give 7. Alpha 128 then
        // allows an error of 1, alpha 3 one of 255 / 6 + 1 = 43.
        int alpha = kStraight[i | 3];
        // Premultiplying loses precision in proportion to 1 / alpha; fully clear pixels lose all.
        int tolerance = alpha == 0 ? 0 : (i % 4 == 3 ? 0 : 255 / (2 * alpha) + 1);
        int expected = alpha == 0 ? 0 : kStraight[i];
        EXPECT_NEAR(back[i], expected, tolerance) << "byte " << i;
    }
    stbi_image_free(back);
}

TEST_F(ImageFiles, UnreadableFilesGiveNothingAndSayWhy) {
    const std::string good = path("good.png");
    ASSERT_TRUE(stbi_write_png(good.c_str(), 2, 2, 4, kStraight.data(), 8));
    std::vector<uint8_t> png = readBytes(good);
    // Half the file keeps the PNG signature but loses the end.
    std::vector<uint8_t> truncated(png.begin(), png.begin() + png.size() / 2);
    std::vector<uint8_t> garbage(300);
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<uint8_t>(i * 97 + 13);
    std::vector<uint8_t> headerOnly(png.begin(), png.begin() + 8);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    for (const Case& c : {Case{"truncated.png", truncated}, Case{"garbage.png", garbage},
                          Case{"header.png", headerOnly}, Case{"empty.png", {}}}) {
        // Cleared for each case, so that the count below is of this load alone. decodeImage runs
        // after that count, so nothing it logs could disturb it.
        log_.clear();
        writeBytes(path(c.name), c.bytes);
        EXPECT_FALSE(loadImageFile(path(c.name))) << c.name;
        ASSERT_EQ(log_.size(), 1u) << c.name;
        EXPECT_NE(log_[0].find(c.name), std::string::npos) << log_[0];
        EXPECT_FALSE(decodeImage(c.bytes.data(), c.bytes.size())) << c.name;
    }

    log_.clear();
    EXPECT_FALSE(loadImageFile(path("missing.png")));
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("missing.png"), std::string::npos);
}

TEST_F(ImageFiles, SaveReportsFailure) {
    Image image(1, 1);
    EXPECT_FALSE(savePng(image, path("no-such-folder/shot.png")));
    EXPECT_FALSE(savePng(Image(), path("empty.png")));
    EXPECT_FALSE(fs::exists(path("empty.png")));
    // Opening this device succeeds and writing fails, so the error shows only once bytes are
    // written or flushed. Systems without it skip the check.
    if (fs::exists("/dev/full")) { // a device that is always out of space
        EXPECT_FALSE(savePng(image, "/dev/full"));
    }
}

} // namespace
} // namespace engine
