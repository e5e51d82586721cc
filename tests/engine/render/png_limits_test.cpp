// PNGs that ask for more memory than their pictures need: image data that inflates far past the
// rows its header describes (a few kilobytes of file holding megabytes of zeros, as a 2 MB file
// can hold 2 GB), refused in every decoder path with a line naming the file; and headers past the
// picture budget. Each file is built here; tests/fuzz/corpus/png holds small ones of each kind.

#include "engine/render/Image.h"
#include "engine/render/PackedImage.h"
#include "engine/render/image/PngRows.h"
#include "engine/render/image/StbMemory.h"
#include "file_fixture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <string>
#include <vector>
#include <zlib.h>

namespace engine {
namespace {

using Bytes = std::vector<uint8_t>;

void put32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

void chunk(Bytes& out, const char* type, const Bytes& body) {
    put32(out, static_cast<uint32_t>(body.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put32(out, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

Bytes deflated(const Bytes& raw) {
    uLongf size = compressBound(raw.size());
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, raw.data(), raw.size(), 9), Z_OK);
    out.resize(size);
    return out;
}

struct Header {
    uint32_t width, height;
    uint8_t depth, colour, interlace;
};

// A PNG of `header` whose image data is `stream`, in chunks cut at `cuts` (offsets into it).
Bytes pngFile(const Header& h, const Bytes& stream, std::vector<std::size_t> cuts = {}) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes ihdr;
    put32(ihdr, h.width);
    put32(ihdr, h.height);
    ihdr.insert(ihdr.end(), {h.depth, h.colour, 0, 0, h.interlace});
    chunk(out, "IHDR", ihdr);
    cuts.push_back(stream.size());
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        chunk(out, "IDAT", Bytes(stream.begin() + from, stream.begin() + cut));
        from = cut;
    }
    chunk(out, "IEND", {});
    return out;
}

// Rows as stored, each with filter 0: 8 x 8 RGBA, 8 x 8 grey, and a 5 x 5 grey image's seven
// interlace passes.
Bytes rgbaRows() {
    Bytes raw;
    for (int y = 0; y < 8; ++y) {
        raw.push_back(0);
        for (int x = 0; x < 8; ++x)
            raw.insert(raw.end(), {uint8_t(x * 30), uint8_t(y * 30), 90, 255});
    }
    return raw;
}

Bytes greyRows() {
    Bytes raw;
    for (int y = 0; y < 8; ++y) {
        raw.push_back(0);
        for (int x = 0; x < 8; ++x)
            raw.push_back(uint8_t(x * 8 + y));
    }
    return raw;
}

Bytes interlacedGreyRows() {
    // Pass sizes of a 5 x 5 image: 1x1, 1x1, 2x1, 1x2, 3x1, 2x3, 5x2 (width x rows).
    const int passes[7][2] = {{1, 1}, {1, 1}, {2, 1}, {1, 2}, {3, 1}, {2, 3}, {5, 2}};
    Bytes raw;
    for (auto [w, rows] : passes)
        for (int r = 0; r < rows; ++r) {
            raw.push_back(0);
            for (int x = 0; x < w; ++x)
                raw.push_back(uint8_t(40 * x + r));
        }
    return raw;
}

Bytes plus(Bytes raw, std::size_t zeros) {
    raw.resize(raw.size() + zeros, 0);
    return raw;
}

constexpr Header kRgba{8, 8, 8, 6, 0}, kGrey{8, 8, 8, 0, 0}, kInterlaced{5, 5, 8, 0, 1};
constexpr std::size_t kBomb = std::size_t(16) << 20; // zeros past the rows

png::Outcome rowsOutcome(const Bytes& file) {
    Bytes room;
    png::RowSink sink{[&](int w, int) {
                          room.resize(static_cast<std::size_t>(w) * 4);
                          return true;
                      },
                      [&](int) { return room.data(); }, [](int) {}};
    return png::decodeRows(file.data(), file.size(), sink);
}

class PngLimits : public FileFixture {};

TEST_F(PngLimits, ImageDataPastWhatTheHeaderNeedsIsRefusedInEveryPath) {
    const Bytes bomb = deflated(plus(rgbaRows(), kBomb));
    const struct {
        const char* name;
        Bytes file;
        png::Outcome rows; // the row decoder's answer (it checks the other forms' size too)
    } cases[] = {
        {"rgba-bomb.png", pngFile(kRgba, bomb), png::Outcome::Oversized},
        {"grey-bomb.png", pngFile(kGrey, deflated(plus(greyRows(), kBomb))),
         png::Outcome::Oversized},
        {"interlaced-bomb.png", pngFile(kInterlaced, deflated(plus(interlacedGreyRows(), kBomb))),
         png::Outcome::Oversized},
        // Only a file made so splits the stream's two-byte header; it is checked all the same.
        {"split-header-bomb.png", pngFile(kRgba, bomb, {1, 2}), png::Outcome::Oversized},
        // A few bytes past the rows are taken, as the whole-image decoder takes them.
        {"a-few-more.png", pngFile(kRgba, deflated(plus(rgbaRows(), 100))), png::Outcome::Decoded},
        {"interlaced.png", pngFile(kInterlaced, deflated(interlacedGreyRows())),
         png::Outcome::NotStreamed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(c.file.size(), std::size_t(32) << 10); // small files, all of them
        EXPECT_EQ(rowsOutcome(c.file), c.rows);
        const bool good = c.rows != png::Outcome::Oversized;
        const std::string path = (dir_ / c.name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.file.data()), c.file.size());
        log_.clear();
        EXPECT_EQ(loadImageFile(path).has_value(), good);
        std::string reason;
        EXPECT_EQ(decodeImagePacked(c.file.data(), c.file.size(), reason).has_value(), good);
        if (!good) {
            ASSERT_EQ(log_.size(), 1u);
            EXPECT_NE(log_[0].find(c.name), std::string::npos) << log_[0];
            EXPECT_NE(log_[0].find("inflates to more than its header needs"), std::string::npos)
                << log_[0];
            EXPECT_EQ(reason, "its image data inflates to more than its header needs");
        }
        // The whole-image decoder alone, as the build without zlib has it: held to its limit,
        // it refuses the same files and takes the others.
        stb_memory::GrowthLimit limit(png::wholeDecoderGrowth(c.file.data(), c.file.size()));
        int w = 0, h = 0, n = 0;
        stbi_uc* whole =
            stbi_load_from_memory(c.file.data(), static_cast<int>(c.file.size()), &w, &h, &n, 4);
        EXPECT_EQ(whole != nullptr, good);
        EXPECT_EQ(limit.refused(), !good);
        stbi_image_free(whole);
    }
}

// The decoder allocates what the header says before it reads a pixel: a header past the budget
// a decode has (a quarter of the largest picture) is refused from its few bytes.
TEST_F(PngLimits, HeadersPastThePictureBudgetAreRefused) {
    const struct {
        Header header;
        bool taken;
    } cases[] = {
        {{4096, 4096, 8, 6, 0}, true}, // exactly the budget
        {{4097, 4096, 8, 6, 0}, false},
        {{8192, 2048, 8, 6, 0}, true},
        {{8193, 1, 8, 6, 0}, false},
        {{65535, 65535, 8, 6, 0}, false},
        {{0x7fffffff, 0x7fffffff, 8, 6, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.header.width) + " x " + std::to_string(c.header.height));
        // Rows of zeros (filter 0, all clear), so that a header within the budget decodes; the
        // others are refused before their data is read.
        const std::size_t rows =
            c.taken ? std::size_t(c.header.width * 4 + 1) * c.header.height : 1;
        const Bytes file = pngFile(c.header, deflated(Bytes(rows, 0)));
        log_.clear();
        auto image = decodeImage(file.data(), file.size());
        EXPECT_EQ(image.has_value(), c.taken);
        if (!c.taken) {
            ASSERT_EQ(log_.size(), 1u);
            EXPECT_NE(log_[0].find("larger than any the game can use"), std::string::npos)
                << log_[0];
        }
    }
}

} // namespace
} // namespace engine
