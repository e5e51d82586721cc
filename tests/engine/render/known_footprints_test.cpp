// The map of footprints that turned draws fill instead of filtering: every code must be what
// its definition says, counted the slow way, or a fill could cover a pixel that filtering mixes.

#include "engine/render/Image.h"
#include "engine/render/raster/DrawPaths.h"
#include "engine/render/tiles/KnownFootprints.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace engine {
namespace {

// Copies the four bytes with memcpy, since a row is a byte buffer and not an array of uint32_t.
// Callers take alpha as the top eight bits, which is a pixel's fourth byte on a little-endian
// machine. Nothing checks the range here, so callers must bring x and y inside the image first.
uint32_t at(const Image& image, int x, int y) {
    uint32_t px;
    std::memcpy(&px, image.row(y) + x * 4, 4);
    return px;
}

// Patches of one colour, clear patches with colour bytes left in them, soft borders between.
Image patches(int w, int h, unsigned seed) {
    Image image(w, h);
    std::mt19937 random(seed);
    const uint32_t colours[] = {0xFF2B2B2Bu, 0xFFFFFFFFu, 0x00000000u, 0x00405060u, 0x80404040u};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The two divisions make blocks 7 wide and 5 high, and the product term bends them so
            // that borders do not line up. At (20, 10) the sum is 2 + 2 + 2 = 6, and 6 % 5 picks
            // colour 1, opaque white.
            uint32_t px = colours[(x / 7 + y / 5 + (x * y) / 97) % 5];
            if (random() % 23 == 0)
                px = static_cast<uint32_t>(random()); // a lone odd pixel
            std::memcpy(image.row(y) + x * 4, &px, 4);
        }
    return image;
}

// Filtering at footprint (x, y) of the window reads one pixel, or nothing visible.
bool knownSlowly(const Image& image, const pixel::Window& w, int x, int y) {
    // Clamping to the window, not to the image, repeats the window's edge pixels. With x0 = 5, the
    // footprint at x = 4 reads column 5 twice, and with x1 = 30 the one at x = 29 reads column 29
    // twice.
    auto clampX = [&](int v) { return std::clamp(v, w.x0, w.x1 - 1); };
    auto clampY = [&](int v) { return std::clamp(v, w.y0, w.y1 - 1); };
    const uint32_t p[4] = {at(image, clampX(x), clampY(y)), at(image, clampX(x + 1), clampY(y)),
                           at(image, clampX(x), clampY(y + 1)),
                           at(image, clampX(x + 1), clampY(y + 1))};
    if (p[0] == p[1] && p[0] == p[2] && p[0] == p[3])
        return true;
    // Four clear pixels count as known even when their leftover colour bytes differ, because none
    // of them shows.
    return std::all_of(p, p + 4, [](uint32_t v) { return (v >> 24) == 0; });
}

TEST(KnownFootprints, EveryCodeIsTheDistanceToTheOtherKind) {
    for (unsigned seed : {1u, 2u, 3u}) {
        const Image image = patches(41, 33, seed);
        // The whole image, a window inset on every side, and one a single pixel wide, where both
        // columns of a footprint clamp to the same pixel. Pixels outside the window must not
        // affect the codes.
        for (pixel::Window w : {pixel::Window{image.pixels.data(), 41 * 4, 0, 0, 41, 33},
                                pixel::Window{image.pixels.data(), 41 * 4, 5, 3, 30, 29},
                                pixel::Window{image.pixels.data(), 41 * 4, 9, 9, 10, 12}}) {
            const raster::KnownFootprints map(w);
            ASSERT_FALSE(map.empty());
            ASSERT_EQ(map.x0(), w.x0 - 1);
            // Footprints start one pixel before the window and end on its last pixel, so there is
            // one more than there are pixels: 42 for a window 41 wide.
            ASSERT_EQ(map.width(), w.x1 - w.x0 + 1);
            // Positions of the map, as (x, y) of the footprint's top-left pixel, in order.
            const int mw = map.width(), mh = map.height();
            const std::size_t area = static_cast<std::size_t>(mw) * mh;
            auto xOf = [&](std::size_t i) { return map.x0() + static_cast<int>(i % mw); };
            auto yOf = [&](std::size_t i) { return map.y0() + static_cast<int>(i / mw); };
            // The nearest position (chessboard) where `wanted` holds, at most `cap`.
            auto nearest = [&](std::size_t i, const std::vector<bool>& wanted, int cap) {
                // Compares with every position of the map, which is slow but leaves little to get
                // wrong. The result stays at `cap` when nothing wanted is nearer, or nothing is
                // wanted at all.
                int best = cap;
                for (std::size_t q = 0; q < area; ++q)
                    if (wanted[q])
                        best = std::min(
                            best, std::max(std::abs(xOf(i) - xOf(q)), std::abs(yOf(i) - yOf(q))));
                return best;
            };
            std::vector<bool> known(area), unknown(area), filled(area);
            for (std::size_t i = 0; i < area; ++i) {
                known[i] = knownSlowly(image, w, xOf(i), yOf(i));
                unknown[i] = !known[i];
            }
            std::vector<int> toUnknown(area);
            for (std::size_t i = 0; i < area; ++i) {
                toUnknown[i] = nearest(i, unknown, 128);
                // Being known is not enough: the footprint must also lie at least kFilledFrom
                // steps from the nearest unknown one. The distances therefore have to be complete
                // before `filled` can be used in the next loop.
                filled[i] = known[i] && toUnknown[i] >= raster::KnownFootprints::kFilledFrom;
            }
            for (std::size_t i = 0; i < area; ++i) {
                // A filled position encodes its distance to the unknown, starting from kKnown at
                // distance 1. Any other position holds its distance to the nearest filled one,
                // which is at least 1 because it is not filled itself, and at most 127.
                const int expected = filled[i] ? raster::KnownFootprints::kKnown - 1 + toUnknown[i]
                                               : nearest(i, filled, 127);
                const uint16_t entry = map.entries()[i];
                ASSERT_EQ(raster::KnownFootprints::codeOf(entry), expected)
                    << xOf(i) << "," << yOf(i);
                // A filled one names the pixel it gives (nothing when clear), or asks for it.
                const int shade = raster::KnownFootprints::shadeOf(entry);
                if (!filled[i]) {
                    ASSERT_EQ(shade, 0);
                } else if (shade != raster::KnownFootprints::kReadPixel) {
                    // A filled footprint is known, so its top-left pixel speaks for all four. The
                    // maximum moves footprints that begin before the window onto its first column
                    // or row. A clear pixel is compared as 0, whatever colour bytes it holds.
                    const uint32_t px = at(image, std::max(xOf(i), w.x0), std::max(yOf(i), w.y0));
                    ASSERT_EQ(map.shade(shade), (px >> 24) ? px : 0) << xOf(i) << "," << yOf(i);
                }
            }
        }
    }
}

// More flat patches than an entry can name: the last ones ask for their pixel to be read.
Image manyShades(int w, int h) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Numbers the 8 by 8 patches row by row. In an image 160 wide there are 20 to a row,
            // so the pixel (9, 17) lies in patch 2 * 20 + 1 = 41.
            const uint32_t patch = static_cast<uint32_t>(y / 8 * (w / 8) + x / 8);
            // The multiplier is odd, so different patch numbers below 2^24 keep different low 24
            // bits: no two patches share a colour. The product is taken before the mask.
            const uint32_t px = 0xFF000000u | (patch * 2654435761u & 0xFFFFFF);
            std::memcpy(image.row(y) + x * 4, &px, 4);
        }
    return image;
}

TEST(KnownFootprints, ManyShadesAreReadWhereTheyCannotBeNamed) {
    // 20 by 17 patches give 340 different opaque colours.
    const Image image = manyShades(160, 136);
    const raster::KnownFootprints map({image.pixels.data(), 160 * 4, 0, 0, 160, 136});
    int named = 0, read = 0;
    for (int i = 0; i < map.width() * map.height(); ++i) {
        const uint16_t entry = map.entries()[i];
        // Codes below kKnown belong to positions that are not filled, which have no shade to
        // check.
        if (raster::KnownFootprints::codeOf(entry) < raster::KnownFootprints::kKnown)
            continue;
        const int shade = raster::KnownFootprints::shadeOf(entry);
        // Shade 0 stands for nothing visible, and every pixel here is opaque.
        ASSERT_NE(shade, 0);
        if (shade == raster::KnownFootprints::kReadPixel) {
            ++read;
            continue;
        }
        ++named;
        const int x = std::max(map.x0() + i % map.width(), 0);
        const int y = std::max(map.y0() + i / map.width(), 0);
        ASSERT_EQ(map.shade(shade), at(image, x, y)) << x << "," << y;
    }
    // Both kinds must turn up, or the loop above could pass without having tested one of them.
    EXPECT_GT(named, 0);
    EXPECT_GT(read, 0);
}

TEST(KnownFootprints, WindowsTooLargeGetNoMap) {
    Image image(8, 8); // the window's size alone decides: its pixels are never read
    // 4096 by 2048 positions are claimed over an 8 by 8 image, so building a map from these pixels
    // would read far past the buffer.
    const pixel::Window huge{image.pixels.data(), 8 * 4, 0, 0, 1 << 12, 1 << 11};
    EXPECT_TRUE(raster::KnownFootprints(huge).empty());
}

TEST(RoundToInteger, RoundsAsTheLibraryDoes) {
    // Halves must go away from zero: 2.5 gives 3 and -2.5 gives -3. The value just under 0.5
    // catches rounding by adding 0.5 and truncating, as that sum becomes 1.0 in a double.
    // 4503599627370495.5 is 2^52 - 0.5, the last size at which a double still holds a half.
    const double cases[] = {0,
                            0.5,
                            -0.5,
                            1.5,
                            -1.5,
                            2.5,
                            -2.5,
                            0.49999999999999994,
                            -0.49999999999999994,
                            4503599627370495.5,
                            -4503599627370495.5,
                            4503599627370497.0,
                            1e17,
                            -1e17,
                            123456789.49999997,
                            7.0000000000000009,
                            -3.9999999999999996,
                            6e-310,
                            4294967296.5 * 4096};
    for (double v : cases)
        EXPECT_EQ(raster::roundToInteger(v), std::llround(v)) << v;
    std::mt19937_64 random(7);
    for (int i = 0; i < 100000; ++i) {
        // The shift leaves 53 bits, which a double holds exactly, and ldexp turns the lowest 20
        // into a fraction, giving sizes below 2^33. Signs alternate, and dividing by 1 to 5 adds
        // fractions that are not short binary ones.
        const double v =
            std::ldexp(static_cast<double>(random() >> 11), -20) * (i % 2 ? 1 : -1) / (1 + i % 5);
        ASSERT_EQ(raster::roundToInteger(v), std::llround(v)) << v;
    }
}

} // namespace
} // namespace engine
