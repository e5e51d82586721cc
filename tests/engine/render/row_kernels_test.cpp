// Every build of the fused row kernels (plain, baseline vectors, AVX2 where the processor has
// it) must give the bytes of the plain loops: filtering, then tint, then source-over. The cases
// lean on the edges: clamped footprints, one- and two-pixel-wide images, runs that end inside a
// group of four, clear pixels with colour bytes, pixels that break rgb <= a.

#include "engine/render/raster/PixelMath.h"
#include "engine/render/raster/PixelRows.h"
#include "engine/render/raster/RowKernels.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace engine::pixel {
namespace {

// Random pixels: mostly valid premultiplied, some opaque, some clear with colour left in them,
// a few breaking rgb <= a (hand-made images may).
std::vector<uint8_t> randomPixels(std::size_t count, std::mt19937& random) {
    // Builds count pixels of four bytes each, drawing from the caller's generator, so the order of
    // calls decides the content of every later buffer.
    std::vector<uint8_t> bytes(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        uint8_t* p = &bytes[i * 4];
        // Kind 0 is clear, 1 and 2 are opaque, 3 to 6 have random alpha with valid colours, and 7
        // has random alpha with colours that ignore it.
        const unsigned kind = random() % 8;
        const uint8_t a = kind == 0 ? 0 : kind < 3 ? 255 : uint8_t(random());
        // For alpha 100 the remainder by 101 gives colours from 0 to 100, which keeps rgb <= a.
        // With alpha 0 the colour is a full random byte, so clear pixels carry colour that
        // blending must treat as the plain loops do.
        for (int c = 0; c < 3; ++c)
            p[c] = kind == 7 ? uint8_t(random()) : uint8_t(a ? random() % (a + 1) : random());
        p[3] = a;
    }
    return bytes;
}

// The flag decides whether the kernels get a pointer to the factors or null; with null they skip
// tinting, so the zero in the "none" entry is never read.
struct Tint {
    const char* name;
    bool on;
    uint32_t factors;
};
// Covers colour alone, opacity alone (77 of 255, about 30 percent) and both, since a kernel may
// treat these differently.
const Tint kTints[] = {{"none", false, 0},
                       {"tint", true, modulateFactors(255, 180, 60, 255)},
                       {"opacity", true, modulateFactors(255, 255, 255, 77)},
                       {"both", true, modulateFactors(30, 200, 255, 140)}};

// Holds the reference that variants are measured against. It is the first entry of
// everyRowKernels(), so that list must keep the plain build in front; loops over all variants then
// also compare plain with itself. GoogleTest makes a new fixture for each test, so the generator
// restarts from the same seed whatever tests ran before.
class RowKernelsTest : public ::testing::Test {
protected:
    const RowKernels& plain = *everyRowKernels().front().kernels;
    std::mt19937 random{20240607};
};

TEST_F(RowKernelsTest, SampledLinesMatchThePlainLoopsOnEveryVariant) {
    struct Source {
        // The window is half open, x0 to x1 and y0 to y1, in pixels of the image. Where it is
        // smaller than the image, the pixels around it are random as well, so a variant that lets
        // them into the result is likely to differ from plain.
        int width, height, x0, y0, x1, y1; // the image and the window in it
    };
    // The sizes go from ordinary to extreme: a full image, an inner window, a single column, two
    // by two, a single row, and a window made of the last column alone, where there is no
    // neighbour to the right.
    const Source sources[] = {{37, 29, 0, 0, 37, 29}, {40, 30, 5, 3, 31, 22},
                              {1, 9, 0, 0, 1, 9},     {2, 2, 0, 0, 2, 2},
                              {9, 1, 0, 0, 9, 1},     {50, 40, 49, 0, 50, 40}};
    auto any = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random);
    };
    for (const NamedKernels& variant : everyRowKernels())
        for (const Source& src : sources) {
            const std::vector<uint8_t> image =
                randomPixels(static_cast<std::size_t>(src.width) * src.height, random);
            const Window window{image.data(), static_cast<std::size_t>(src.width) * 4,
                                src.x0,       src.y0,
                                src.x1,       src.y1};
            for (int trial = 0; trial < 60; ++trial)
                for (const Tint& tint : kTints) {
                    // Lines through and around the window: many clamp at one end or both.
                    const int count = 1 + int(random() % 41);
                    // Converts source pixels to the kernels' fixed-point units; the cast drops the
                    // remainder toward zero.
                    auto fixed = [](double v) { return int64_t(v * kFixedOne); };
                    // Starting points reach three pixels before the window and two past its end,
                    // so some lines begin where the footprint has to be clamped.
                    const int64_t u = fixed(any(src.x0 - 3, src.x1 + 2));
                    const int64_t v = fixed(any(src.y0 - 3, src.y1 + 2));
                    // A direction over the full circle and a zoom: at scale 0.05 a sample moves up
                    // to 20 source pixels, at 2.5 at most 0.4.
                    const double turn = any(0, 6.3), scale = any(0.05, 2.5);
                    // Random angles almost never give a step of exactly zero, so it is forced
                    // here. Trials 0 and 35 have both steps zero and read one point again and
                    // again.
                    const int64_t du = trial % 7 == 0 ? 0 : fixed(std::cos(turn) / scale);
                    const int64_t dv = trial % 5 == 0 ? 0 : fixed(std::sin(turn) / scale);
                    // Source-over reads the destination, so both runs start from equal copies of
                    // one random backdrop.
                    const std::vector<uint8_t> backdrop = randomPixels(count, random);
                    std::vector<uint8_t> expected = backdrop, got = backdrop;
                    const uint32_t* factors = tint.on ? &tint.factors : nullptr;
                    plain.blendSampledLine(expected.data(), count, window, u, v, du, dv, factors);
                    variant.kernels->blendSampledLine(got.data(), count, window, u, v, du, dv,
                                                      factors);
                    // Stops at the first difference. The message carries start and step in fixed
                    // point, so the failing line can be identified among the thousands tried.
                    ASSERT_EQ(got, expected)
                        << variant.name << ", " << src.width << "x" << src.height << " image, "
                        << tint.name << ", " << count << " samples from " << u << "," << v << " by "
                        << du << "," << dv;
                }
        }
}

TEST_F(RowKernelsTest, LerpedRowsMatchThePlainLoopsOnEveryVariant) {
    // The weights include both ends, 0 and 255, where rounding mistakes show. The counts include
    // rows shorter than four pixels (1, 3), exact groups (4, 8, 64) and groups with one pixel left
    // over (5 = 4 + 1, 13 = 3 * 4 + 1).
    for (const NamedKernels& variant : everyRowKernels())
        for (uint32_t f : {0u, 1u, 97u, 128u, 255u})
            for (const Tint& tint : kTints)
                for (int count : {1, 3, 4, 5, 8, 13, 64}) {
                    // The two source rows are random independently, so mixing them up or swapping
                    // their weights changes the result.
                    const std::vector<uint8_t> top = randomPixels(count, random);
                    const std::vector<uint8_t> bottom = randomPixels(count, random);
                    const std::vector<uint8_t> backdrop = randomPixels(count, random);
                    std::vector<uint8_t> expected = backdrop, got = backdrop;
                    const uint32_t* factors = tint.on ? &tint.factors : nullptr;
                    plain.blendLerpedRow(expected.data(), top.data(), bottom.data(), count, f,
                                         factors);
                    variant.kernels->blendLerpedRow(got.data(), top.data(), bottom.data(), count, f,
                                                    factors);
                    ASSERT_EQ(got, expected)
                        << variant.name << ", f " << f << ", " << tint.name << ", " << count;
                }
}

TEST_F(RowKernelsTest, FilledRowsMatchThePlainLoopOnEveryVariant) {
    // Filling replaces pixels without blending, so the values may be clear, half transparent or
    // even break rgb <= a and must still arrive unchanged. The counts sit around 4 and 16, and 0
    // must write nothing.
    for (const NamedKernels& variant : everyRowKernels())
        for (uint32_t px : {0u, 0xFF000000u, 0x80402010u, 0x12345678u})
            for (int count : {0, 1, 3, 4, 5, 15, 16, 17, 33, 100}) {
                // A pixel beyond the row on either side must survive.
                std::vector<uint8_t> expected = randomPixels(count + 2, random), got = expected;
                // The offset of four bytes steps over the guard pixel on the left; the buffer
                // holds count + 2 pixels, which leaves another one on the right.
                plain.fillRow(expected.data() + 4, count, px);
                variant.kernels->fillRow(got.data() + 4, count, px);
                ASSERT_EQ(got, expected) << variant.name << ", pixel " << px << ", " << count;
                // Comparing with plain would miss a mistake that both builds share, so the filled
                // pixels are also checked against the value itself. Indices 1 to count leave out
                // the guards.
                for (int i = 1; i <= count; ++i)
                    ASSERT_EQ(load(&got[i * 4]), px) << variant.name << ", " << count;
            }
}

// A solid colour over a row: every alpha over every byte value, for runs that end inside a group
// of four, gives over()'s bytes; the rounded Q15 multiply the WebAssembly build blends with keeps
// every byte as div255 does, for every keep factor.
TEST_F(RowKernelsTest, SolidBlendsKeepEveryByteAsOverDoes) {
    for (uint32_t keep = 0; keep < 256; ++keep) {
        const int m = q15KeepMultiplier(keep);
        ASSERT_GE(m, 0) << "keep " << keep;
        for (uint32_t d = 0; d < 256; ++d)
            ASSERT_EQ((d * static_cast<uint32_t>(m) + 0x4000) >> 15, div255(d * keep))
                << "keep " << keep << ", byte " << d;
    }
    std::vector<uint8_t> row(256 * 4 + 12);
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i] = static_cast<uint8_t>(i % 4 == 3 ? 255 : i / 4 + i % 4 * 85);
    for (uint32_t alpha = 1; alpha < 255; ++alpha)
        for (int count : {1, 3, 6, 256, 259}) {
            const uint32_t colour = premultiply({40, 0, 200, static_cast<uint8_t>(alpha)});
            std::vector<uint8_t> got = row;
            blendSolidRow(got.data(), count, colour);
            for (int i = 0; i < static_cast<int>(row.size() / 4); ++i)
                ASSERT_EQ(load(&got[i * 4]),
                          i < count ? over(colour, load(&row[i * 4])) : load(&row[i * 4]))
                    << "alpha " << alpha << ", count " << count << ", pixel " << i;
        }
}

// The taps' pair form (a clamped tap reads its neighbour with weight 0, or 256 from the left)
// gives what tap() itself says: i0 weighted 256 - f, i1 weighted f.
TEST_F(RowKernelsTest, ResampledRowsMatchTheTapsOnEveryVariant) {
    struct Row {
        int imageWidth, x0, x1; // the window's columns
    };
    // The one-column windows come in three forms: a one-pixel image, the right half of a two-pixel
    // image and the last column of sixteen. In the last two a neighbour exists on the left alone.
    const Row rows[] = {{23, 0, 23}, {30, 4, 19}, {1, 0, 1}, {2, 0, 2}, {2, 1, 2}, {16, 15, 16}};
    for (const NamedKernels& variant : everyRowKernels())
        for (const Row& row : rows)
            for (double scale : {0.3, 1.0, 1.6875, 7.0})
                for (double start : {-2.7, -0.5, 0.0, 0.49, 3.3}) {
                    const std::vector<uint8_t> source = randomPixels(row.imageWidth, random);
                    // Five samples more than the scaled window width, so the row runs past the
                    // right edge. The window 4 to 19 at scale 0.3 gives 4 + 5 = 9 samples, and
                    // with start 0 the last lies at 4 + 8 / 0.3, about 30.7.
                    const int count = 2 + int((row.x1 - row.x0) * scale) + 3;
                    ColumnTaps taps;
                    taps.resize(count);
                    std::vector<uint8_t> expected(count * 4);
                    for (int i = 0; i < count; ++i) {
                        const double position = row.x0 + start + i / scale;
                        // Clamps to the window, whereas taps.set below is given the image width:
                        // the stored pair may reach a pixel outside the window, provided its
                        // weight is zero.
                        const Tap t = tap(int64_t(position * kFixedOne), row.x0, row.x1);
                        taps.set(i, t, row.imageWidth);
                        // The weights add up to 256, and 128 rounds to nearest before the shift.
                        // With 100 and 200 at f = 64: (100 * 192 + 200 * 64 + 128) >> 8 = 125.
                        // Being worked out here, this tests the plain build too.
                        for (int c = 0; c < 4; ++c)
                            expected[i * 4 + c] =
                                static_cast<uint8_t>((source[t.i0 * 4 + c] * (256 - t.f) +
                                                      source[t.i1 * 4 + c] * t.f + 128) >>
                                                     8);
                    }
                    // Starting at 1 shifts the groups of four. The indices stay absolute, so pixel
                    // 0 keeps its place in the output and must remain untouched, which the zeroed
                    // pixel in want checks.
                    for (std::size_t from : {std::size_t(0), std::size_t(1)}) {
                        std::vector<uint8_t> got(count * 4, 0), want = expected;
                        std::fill(want.begin(), want.begin() + from * 4, 0);
                        variant.kernels->resampleRow(got.data(), source.data(), taps, from, count);
                        ASSERT_EQ(got, want) << variant.name << ", image " << row.imageWidth
                                             << " window " << row.x0 << "-" << row.x1 << ", scale "
                                             << scale << ", start " << start << ", from " << from;
                    }
                }
}

// Rows in stretches of one pixel (opaque, translucent, clear, clear with colour bytes), the
// lower row the same as the upper one in some stretches and not in others: footprints that
// weigh one pixel alone, in one row or in both, next to those that mix.
std::pair<std::vector<uint8_t>, std::vector<uint8_t>> stretchedRows(int width,
                                                                    std::mt19937& random) {
    const uint32_t kinds[] = {0xff3366ccu, 0x80402010u, 0, 0x00112233u};
    std::vector<uint8_t> top(width * 4), bottom(width * 4);
    for (int x = 0; x < width;) {
        const int length = 5 + int(random() % 9);
        const uint32_t upper = kinds[random() % 4];
        const uint32_t lower = random() % 3 ? upper : kinds[random() % 4];
        for (int k = 0; k < length && x < width; ++k, ++x) {
            std::memcpy(&top[x * 4], &upper, 4);
            std::memcpy(&bottom[x * 4], &lower, 4);
        }
    }
    return {top, bottom};
}

// Resampling two rows and mixing them in one pass gives the bytes of resampling each into a
// buffer and mixing those, on every variant: runs starting and ending inside a group of four,
// clamped taps at both ends (one pixel read with the full weight, from either side), random
// pixels and stretches of one.
TEST_F(RowKernelsTest, RowsResampledAndMixedInOnePassMatchTheTwoPasses) {
    const int imageWidth = 41;
    for (bool stretched : {false, true}) {
        auto [top, bottom] = stretched ? stretchedRows(imageWidth, random)
                                       : std::pair{randomPixels(imageWidth, random),
                                                   randomPixels(imageWidth, random)};
        for (double scale : {0.5, 0.3, 0.84375, 1.6875})
            for (double start : {-1.3, 0.0, 0.25})
                for (uint32_t f : {0u, 128u, 201u})
                    for (const Tint& tint : kTints) {
                        const int count = int(imageWidth * scale) + 2;
                        ColumnTaps taps;
                        taps.resize(count);
                        for (int i = 0; i < count; ++i)
                            taps.set(i,
                                     tap(int64_t((start + i / scale) * kFixedOne), 0, imageWidth),
                                     imageWidth);
                        const uint32_t* factors = tint.on ? &tint.factors : nullptr;
                        for (auto [from, to] :
                             {std::pair{0, count}, {1, count - 2}, {3, 6}, {5, 6}}) {
                            const std::vector<uint8_t> backdrop = randomPixels(count, random);
                            std::vector<uint8_t> upper(count * 4), lower(count * 4);
                            plain.resampleRow(upper.data(), top.data(), taps, from, to);
                            plain.resampleRow(lower.data(), bottom.data(), taps, from, to);
                            std::vector<uint8_t> expected = backdrop;
                            plain.blendLerpedRow(expected.data() + from * 4,
                                                 upper.data() + from * 4, lower.data() + from * 4,
                                                 to - from, f, factors);
                            for (const NamedKernels& variant : everyRowKernels()) {
                                std::vector<uint8_t> got = backdrop;
                                variant.kernels->blendResampledRows(got.data(), top.data(),
                                                                    bottom.data(), taps, from, to,
                                                                    f, factors);
                                ASSERT_EQ(got, expected)
                                    << variant.name << (stretched ? ", stretches" : ", random")
                                    << ", scale " << scale << ", start " << start << ", f " << f
                                    << ", " << tint.name << ", " << from << "-" << to;
                            }
                        }
                    }
    }
}

} // namespace
} // namespace engine::pixel
