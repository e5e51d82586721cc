/*
 * Packs images and restores them, whole and row by row, and checks that damaged bytes are refused
 * with nothing left in the output. PNG bytes written in memory by stb are then decoded as a stream
 * and compared with stb's own whole-image decoder, for the plain and the packed result alike.
 * Last, textures made from packed and from plain pixels must draw the same before and after
 * packing. Pixel noise comes from a small generator whose state the caller holds, so each run
 * tests the same bytes.
 */
#include "engine/render/Canvas.h"
#include "engine/render/PackedImage.h"
#include "engine/render/Texture.h"
#include "engine/render/image/PngRows.h"
#include "engine/render/raster/PixelMath.h"

#include <cstring>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <string>
#include <vector>

namespace engine {
namespace {

uint32_t noise(uint32_t& state) {
    // Unsigned overflow wraps by definition, so the sequence is the same everywhere. The lowest
    // bits of such a generator repeat after few steps, which is why the result drops eight of them
    // and has 24 bits.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// Premultiplied pixels of every kind the packer tells apart: noise (literals), flat stretches
// (runs, also longer than a short count and than two count bytes hold), rows repeating the one
// above, runs of what came just before, and clear parts.
Image sample(int width, int height, uint32_t seed) {
    Image image(width, height);
    uint32_t state = seed;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image.row(y);
        // Rows 2, 7, 12 and so on repeat the row above. They take nothing from the generator, so
        // the next row carries on where the copied one stopped.
        if (y % 5 == 2 && y > 0) {
            std::memcpy(row, image.row(y - 1), static_cast<std::size_t>(width) * 4);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            uint32_t v = noise(state);
            uint8_t a = static_cast<uint8_t>(v);
            // Stretches of seven pixels, moved along by the row number so that they rarely sit
            // under each other.
            if ((x / 7 + y) % 3 == 0)
                v = 0x80402010u, a = 255; // runs
            // Comes after the runs so that it overrides them: columns 33 to 43, 77 to 87 and so on
            // are clear in rows that are not copies.
            if ((x / 11) % 4 == 3)
                v = 0, a = 0; // clear
            uint8_t* p = row + x * 4;
            p[3] = a;
            // Scaling by alpha keeps colour at or below alpha, as premultiplied pixels need. A
            // byte of 200 under alpha 128 becomes 200 * 128 / 255 = 100.
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>(((v >> (8 * c)) & 255) * a / 255);
        }
    }
    return image;
}

Image flat(int width, int height, uint32_t value) {
    Image image(width, height);
    // Writes the value as it is, without premultiplying, so a test can also pack pixels whose
    // colour exceeds their alpha.
    for (std::size_t i = 0; i < image.pixels.size(); i += 4)
        std::memcpy(&image.pixels[i], &value, 4);
    return image;
}

TEST(PackedImage, RestoresTheSameBytes) {
    struct Case {
        const char* name;
        Image image;
    };
    Image longRows = sample(20000, 3, 7); // literals and runs longer than two count bytes hold
    // Only row 1 becomes a single run of 20000 pixels. Row 2 was copied from it earlier, inside
    // `sample`, and keeps the mixed pixels.
    std::memcpy(longRows.row(1), flat(20000, 1, 0xff336699u).row(0), 20000 * 4);
    const Case cases[] = {{"one pixel", flat(1, 1, 0x01020304u)},
                          {"one column", sample(1, 300, 1)},
                          {"one row", sample(300, 1, 2)},
                          {"mixed", sample(190, 97, 3)},
                          {"flat", flat(961, 17, 0xffeeddccu)},
                          {"clear", Image(64, 64)},
                          {"long rows", longRows}};
    for (const Case& c : cases) {
        PackedImage packed = packImage(c.image);
        EXPECT_EQ(packed.width, c.image.width) << c.name;
        EXPECT_EQ(packed.height, c.image.height) << c.name;
        std::vector<uint8_t> pixels = {1, 2, 3}; // whatever was there goes
        ASSERT_TRUE(unpackImage(packed, pixels)) << c.name;
        EXPECT_TRUE(pixels == c.image.pixels) << c.name;
        // A row at a time: the same rows, in order.
        std::vector<uint8_t> rows;
        int next = 0;
        // The counter rises with each row handed over, so a skipped, repeated or swapped row fails
        // at once. The row is copied out inside the callback, so nothing here relies on it staying
        // valid afterwards.
        EXPECT_TRUE(unpackRows(packed, [&](int y, const uint8_t* row) {
            EXPECT_EQ(y, next++) << c.name;
            rows.insert(rows.end(), row, row + static_cast<std::size_t>(c.image.width) * 4);
        })) << c.name;
        EXPECT_TRUE(rows == c.image.pixels) << c.name;
    }
    // Flat and repeated parts take little room.
    EXPECT_LT(packImage(flat(960, 640, 0xff102030u)).bytes.size(), 640u * 8);
    EXPECT_LT(packImage(Image(960, 640)).bytes.size(), 640u * 8);
    EXPECT_TRUE(packImage(Image()).bytes.empty());
}

TEST(PackedImage, RowsHandedOneByOnePackAsTheWholeImage) {
    Image image = sample(77, 40, 9);
    ImagePacker packer(77, 40);
    for (int y = 0; y < 40; ++y) {
        // Each row lives in its own short-lived vector, so a packer that kept the pointer to
        // compare with the next row would read freed memory.
        std::vector<uint8_t> row(image.row(y), image.row(y) + 77 * 4); // gone after the call
        packer.addRow(row.data());
    }
    // Compares packed bytes and not restored pixels: both ways must choose the same encoding.
    EXPECT_EQ(packer.finish().bytes, packImage(image).bytes);

    ImagePacker short_(77, 40);
    // One row of the promised 40. A width of 0 in the result is how the packer reports that it has
    // no whole image.
    short_.addRow(image.row(0));
    EXPECT_EQ(short_.finish().width, 0); // not every row: no packing
}

TEST(PackedImage, MalformedBytesRestoreNothing) {
    const PackedImage good = packImage(sample(40, 6, 4));
    // Keeps the size of the good image, 40 by 6, and replaces only the bytes, so each refusal
    // comes from the bytes themselves.
    auto with = [&](std::vector<uint8_t> bytes) {
        PackedImage p = good;
        p.bytes = std::move(bytes);
        return p;
    };
    std::vector<uint8_t> truncated(good.bytes.begin(), good.bytes.end() - 1);
    std::vector<uint8_t> extra = good.bytes;
    extra.push_back(0);
    PackedImage wider = good;
    // The bytes still describe rows of 40 pixels, so they cannot fill six rows of 41.
    wider.width += 1;
    // In the hand-written bytes the top two bits name the kind of step and the low six hold a
    // count. 1 << 6 | 63 has the largest short count, 63, which is already more than the 40 pixels
    // of a row.
    const struct {
        const char* name;
        PackedImage packed;
    } cases[] = {
        {"truncated", with(truncated)},
        {"a byte more", with(extra)},
        {"empty", with({})},
        {"another size", wider},
        {"the row above on the first row", with({2 << 6})},
        {"a repeat at a row's start", with({3 << 6})},
        {"a count beyond the row", with({1 << 6 | 63, 0, 1, 2, 3, 4})},
        {"an unended count", with({1 << 6 | 63, 0x80, 0x80})},
    };
    for (const auto& c : cases) {
        // Filled beforehand, so the test can tell that a failed restore empties the vector and
        // does not merely leave it alone.
        std::vector<uint8_t> pixels(16, 9);
        EXPECT_FALSE(unpackImage(c.packed, pixels)) << c.name;
        EXPECT_TRUE(pixels.empty()) << c.name;
        EXPECT_FALSE(unpackRows(c.packed, [](int, const uint8_t*) {})) << c.name;
    }
}

// Straight RGBA pixels as a PNG written with one filter on every row (-1: the writer's choice).
std::vector<uint8_t> png(const std::vector<uint8_t>& straight, int w, int h, int channels,
                         int filter) {
    // This is a global of the stb writer, so it must go back to -1 below, or later PNGs written in
    // this process would keep the forced filter.
    stbi_write_force_png_filter = filter;
    std::vector<uint8_t> out;
    // The writer hands its output to the callback, which appends, so the result is right whether
    // it arrives in one piece or several.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* o = static_cast<std::vector<uint8_t>*>(context);
            o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, w, h, channels, straight.data(), w * channels);
    stbi_write_force_png_filter = -1;
    return out;
}

// The whole-image decoder's pixels, premultiplied, or nothing when it refuses the bytes.
std::optional<Image> wholeImageDecode(const std::vector<uint8_t>& bytes) {
    int w = 0, h = 0, n = 0;
    // The last argument asks for four channels whatever the file holds, so grey and RGB files also
    // come out as RGBA, with alpha 255. `n` receives the file's own channel count and is not used.
    stbi_uc* d = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!d)
        return std::nullopt;
    Image image(w, h);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        const uint32_t a = d[i + 3];
        // The decoder gives straight alpha while decodeImage gives premultiplied pixels, so
        // colours are scaled here before the two can be compared.
        for (int c = 0; c < 3; ++c)
            image.pixels[i + c] = static_cast<uint8_t>(pixel::div255(d[i + c] * a));
        image.pixels[i + 3] = static_cast<uint8_t>(a);
    }
    stbi_image_free(d);
    return image;
}

png::Outcome outcome(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> room;
    // The first callback learns the width and makes room for one row, so it has to run before the
    // second one hands out that room. Every row is written over the last: only the outcome is
    // wanted, not the pixels.
    png::RowSink sink{[&](int w, int) {
                          room.resize(static_cast<std::size_t>(w) * 4);
                          return true;
                      },
                      [&](int) { return room.data(); }, [](int) {}};
    return png::decodeRows(bytes.data(), bytes.size(), sink);
}

bool streamed(const std::vector<uint8_t>& bytes) {
    return outcome(bytes) == png::Outcome::Decoded;
}

TEST(PngRows, StreamedDecodeGivesTheWholeImageDecodersPixels) {
    const int w = 37, h = 23;
    std::vector<uint8_t> straight(static_cast<std::size_t>(w) * h * 4);
    uint32_t state = 5;
    // Pixels alternate between four noise bytes and four equal bytes that rise slowly. Bytes 12 to
    // 15, for example, are pixel 3 and all hold 3. Alpha varies too, so premultiplying is tested
    // as well.
    for (std::size_t i = 0; i < straight.size(); ++i)
        straight[i] = static_cast<uint8_t>(i % 8 < 4 ? noise(state) : (i / 4) % 255); // and ramps
    // 0 to 4 are the five row filters PNG defines, and -1 lets the writer choose for each row.
    for (int filter = -1; filter <= 4; ++filter) {
        const std::vector<uint8_t> bytes = png(straight, w, h, 4, filter);
        // Checked first, because decodeImage can fall back to the whole-image decoder, and the
        // comparison below would then pass without testing the streamed path.
        EXPECT_TRUE(streamed(bytes)) << "filter " << filter;
        auto mine = decodeImage(bytes.data(), bytes.size());
        auto whole = wholeImageDecode(bytes);
        ASSERT_TRUE(mine && whole) << "filter " << filter;
        EXPECT_TRUE(mine->pixels == whole->pixels) << "filter " << filter;
        auto packed = decodeImagePacked(bytes.data(), bytes.size());
        ASSERT_TRUE(packed);
        std::vector<uint8_t> restored;
        ASSERT_TRUE(unpackImage(*packed, restored));
        EXPECT_TRUE(restored == whole->pixels) << "filter " << filter;
    }
}

// The deflate stream's bytes past its header, flipped here and there: codes no encoder writes.
std::vector<uint8_t> breakStream(std::vector<uint8_t> png) {
    // The signature takes 8 bytes and the header chunk 4 + 4 + 13 + 4 = 25, which puts the data
    // chunk at 33. Its length and type take another 8, so its data begins at 41. This holds only
    // while the writer puts no other chunk between them.
    const std::size_t idat = 33, body = idat + 8; // after the signature and the header chunk
    // PNG stores lengths with the highest byte first.
    const std::size_t length =
        std::size_t(png[idat]) << 24 | png[idat + 1] << 16 | png[idat + 2] << 8 | png[idat + 3];
    // Skips the two zlib header bytes and stops before the four checksum bytes at the end, so the
    // damage falls in the compressed data itself.
    for (std::size_t i = body + 2; i < body + length - 4; i += 3)
        png[i] ^= 0x5a;
    return png;
}

TEST(PngRows, OtherFormsGoToTheWholeImageDecoderAndBrokenStreamsGiveNothing) {
    const int w = 16, h = 16;
    std::vector<uint8_t> grey(w * h), rgba(w * h * 4);
    uint32_t state = 11;
    for (auto& v : grey)
        v = static_cast<uint8_t>(noise(state));
    for (auto& v : rgba)
        v = static_cast<uint8_t>(noise(state));
    // The colour image is forced to filter 1 and the grey one leaves the choice to the writer.
    // Both go in undamaged and are the source of the broken and cut variants.
    const std::vector<uint8_t> good = png(rgba, w, h, 4, 1), greyPng = png(grey, w, h, 1, -1);
    ASSERT_TRUE(streamed(good));
    // Cut short with the chunk's length told to match (the end chunk then follows at once): left
    // to the other decoder, which pads a short stream.
    const std::size_t idat = 33, body = idat + 8;
    const uint32_t length =
        uint32_t(good[idat]) << 24 | good[idat + 1] << 16 | good[idat + 2] << 8 | good[idat + 3];
    // Keeps everything before the data and the first half of the data. The new length goes in
    // highest byte first, to match what is left.
    std::vector<uint8_t> cut(good.begin(), good.begin() + body + length / 2);
    for (int i = 0; i < 4; ++i)
        cut[idat + i] = static_cast<uint8_t>((length / 2) >> (24 - 8 * i));
    cut.insert(cut.end(), {0, 0, 0, 0}); // its check value, unread
    // The last 12 bytes are the whole end chunk: length, type and check value, with no data.
    cut.insert(cut.end(), good.end() - 12, good.end());

    // NotStreamed hands the bytes to the other decoder, while Damaged ends the matter. The broken
    // grey image counts as Damaged, although an intact grey one is merely not streamed.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        png::Outcome outcome;
    } cases[] = {
        {"grey", greyPng, png::Outcome::NotStreamed},
        {"RGB", png(std::vector<uint8_t>(rgba.begin(), rgba.begin() + w * h * 3), w, h, 3, -1),
         png::Outcome::NotStreamed},
        {"cut stream", cut, png::Outcome::NotStreamed},
        {"broken stream", breakStream(good), png::Outcome::Damaged},
        {"broken grey stream", breakStream(greyPng), png::Outcome::Damaged},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(outcome(c.bytes), c.outcome) << c.name;
        auto mine = decodeImage(c.bytes.data(), c.bytes.size());
        // The plain and the packed entry points must accept and refuse the same files.
        EXPECT_EQ(decodeImagePacked(c.bytes.data(), c.bytes.size()).has_value(), mine.has_value())
            << c.name;
        // Damaged bytes must give no image whatever the whole-image decoder would make of them, so
        // the comparison is skipped.
        if (c.outcome == png::Outcome::Damaged) {
            EXPECT_FALSE(mine) << c.name;
            continue;
        }
        auto whole = wholeImageDecode(c.bytes);
        // That decoder may refuse a file too. What matters is that both agree, and pixels are
        // compared only when there are some.
        ASSERT_EQ(mine.has_value(), whole.has_value()) << c.name;
        if (mine) {
            EXPECT_TRUE(mine->pixels == whole->pixels) << c.name;
        }
    }
}

TEST(PackedTexture, RestoresWhenReadAndDrawsTheSameAfterPacking) {
    Image image = sample(64, 48, 21);
    const std::vector<uint8_t> pixels = image.pixels;
    Ptr<Texture> fromPacked = Texture::create(packImage(image), "p");
    Ptr<Texture> fromPixels = Texture::create(image, "i");
    EXPECT_TRUE(fromPacked->packed());
    EXPECT_EQ(fromPacked->width(), 64);
    EXPECT_EQ(fromPacked->height(), 48);
    ASSERT_NE(fromPacked->alphaTiles(), nullptr);
    // Asking for the size and the alpha tiles must not have restored the pixels: plain ones would
    // hold 64 * 48 * 4 = 12288 bytes.
    EXPECT_LT(fromPacked->heldBytes(), pixels.size());

    auto drawn = [](const Texture& texture) {
        Image target(80, 60);
        Canvas canvas(target);
        canvas.clear({10, 20, 30, 255});
        // Turned, placed at a fractional offset and tinted, so the result depends on filtering and
        // blending many neighbouring pixels and not on a plain copy.
        canvas.drawImage(texture, {0, 0, 64, 48}, Affine{0.9f, 0.3f, -0.3f, 0.9f, 12.5f, 3.25f},
                         {200, 255, 90, 230});
        return canvas.target().pixels;
    };
    const std::vector<uint8_t> expected = drawn(*fromPixels);
    // Drawing reads the pixels and so restores them, which is why packed() is true before this
    // line and false after it.
    EXPECT_EQ(drawn(*fromPacked), expected);
    EXPECT_FALSE(fromPacked->packed());
    EXPECT_TRUE(fromPacked->image().pixels == pixels);

    for (Texture* texture : {fromPacked.get(), fromPixels.get()}) {
        // Taken before packing, so the check below can tell that the same object is kept and not
        // built anew.
        const raster::AlphaTiles* tiles = texture->alphaTiles();
        texture->pack();
        EXPECT_TRUE(texture->packed());
        EXPECT_LT(texture->heldBytes(), pixels.size() / 2);
        EXPECT_EQ(texture->alphaTiles(), tiles); // its facts are kept
        // Drawing restores the pixels a second time, now from what the texture packed itself, and
        // the result must not drift.
        EXPECT_EQ(drawn(*texture), expected);
        EXPECT_TRUE(texture->image().pixels == pixels);
    }
    Ptr<Texture> empty = Texture::create(Image(), "empty");
    // With no pixels there is nothing to pack: the call leaves the texture unpacked, and its image
    // can still be read.
    empty->pack();
    EXPECT_FALSE(empty->packed());
    EXPECT_TRUE(empty->image().empty());
}

} // namespace
} // namespace engine
