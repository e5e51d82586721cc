// Copying a frame's changed rectangle into a window surface of any pixel format the display
// picks: the right colours in the right place, and nothing outside the rectangle touched.

#include "engine/platform/desktop/SurfaceCopy.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>

using namespace engine;

namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

// The returned pointer owns the surface and frees it through SDL_FreeSurface. A failed creation
// gives a null pointer, which the tests stop on before touching any pixel.
SurfacePtr makeSurface(Uint32 format, int w, int h) {
    return {SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(format), format),
            SDL_FreeSurface};
}

// Every pixel a different opaque colour, so a swapped channel or a shifted row shows.
Image patternFrame(int w, int h) {
    Image frame(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = frame.row(y) + x * 4;
            // Values wrap at 256: at x 36, y 22 the red is 274, stored as 18. Pixels still differ,
            // because green alone settles the row (13 is odd, so it repeats only after 256 rows)
            // and red then settles the column.
            p[0] = static_cast<uint8_t>(x * 7 + y);
            p[1] = static_cast<uint8_t>(y * 13 + 5);
            p[2] = static_cast<uint8_t>(x * 3 + y * 11);
            p[3] = 255;
        }
    return frame;
}

// Rows are stepped by pitch, not by width times pixel size, because a surface may pad its rows.
SDL_Color pixelAt(SDL_Surface& s, int x, int y) {
    const uint8_t* p = static_cast<uint8_t*>(s.pixels) + y * s.pitch + x * s.format->BytesPerPixel;
    Uint32 value = 0;
    // Two- and three-byte formats fill only the low bytes of the value, so it has to start at zero
    // for SDL_GetRGB to see no stray high bits.
    std::memcpy(&value, p, s.format->BytesPerPixel); // little-endian machines, as these tests run
    SDL_Color c{};
    SDL_GetRGB(value, s.format, &c.r, &c.g, &c.b);
    return c;
}

// What the format can hold of an 8-bit channel value.
SDL_Color expected(SDL_Surface& s, const uint8_t* rgba) {
    // The colour goes through the format and back, so the loss of a narrow format is part of the
    // expectation. In RGB565 a red of 100 and one of 101 are both stored as 12 and come back
    // equal, while in the 8-bit formats they stay apart.
    SDL_Color c{};
    SDL_GetRGB(SDL_MapRGB(s.format, rgba[0], rgba[1], rgba[2]), s.format, &c.r, &c.g, &c.b);
    return c;
}

constexpr uint8_t kUntouched = 0x5a; // every byte of a fresh surface

class SurfaceCopy : public ::testing::TestWithParam<Uint32> {};

TEST_P(SurfaceCopy, CopiesTheRectangleOnlyInTheSurfacesFormat) {
    // With three bytes a pixel, 37 pixels make 111 bytes, which is not a multiple of four. A copy
    // that took the row length for the pitch would drift on a padded surface.
    const int w = 37, h = 23;
    Image frame = patternFrame(w, h);
    SurfacePtr surface = makeSurface(GetParam(), w, h);
    ASSERT_TRUE(surface) << SDL_GetError();
    // The fill covers the whole pitch of each row, so each byte of a pixel outside the rectangle
    // has a known value to be compared with later.
    for (int y = 0; y < h; ++y)
        std::memset(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch, kUntouched,
                    surface->pitch);
    // Covers columns 5 to 21 and rows 3 to 13, which leaves untouched pixels on all four sides.
    // The different offsets and sizes expose a swap of x with y or of width with height.
    PixelRect rect{5, 3, 17, 11};
    ASSERT_TRUE(desktop::copyToSurface(frame, rect, *surface));

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool inside =
                x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
            const uint8_t* p = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch +
                               x * surface->format->BytesPerPixel;
            // Outside the rectangle raw bytes are compared, not colours: SDL_GetRGB ignores alpha
            // and unused bits, so a write to those alone would otherwise go unnoticed. Inside,
            // only the three colours count.
            if (!inside) {
                for (int i = 0; i < surface->format->BytesPerPixel; ++i)
                    ASSERT_EQ(p[i], kUntouched) << "outside the rectangle at " << x << "," << y;
                continue;
            }
            SDL_Color got = pixelAt(*surface, x, y),
                      want = expected(*surface, frame.row(y) + x * 4);
            // SDL_Color has no comparison of its own. The vectors compare the three channels at
            // once and print them all on a failure.
            ASSERT_EQ((std::vector<int>{got.r, got.g, got.b}),
                      (std::vector<int>{want.r, want.g, want.b}))
                << "at " << x << "," << y;
        }
}

// The formats X11 and Wayland displays give windows, a 24-bit and a 16-bit one.
INSTANTIATE_TEST_SUITE_P(Formats, SurfaceCopy,
                         ::testing::Values(SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGR888,
                                           SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGBA8888,
                                           SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_RGB565),
                         [](const auto& info) {
                             // The test library accepts only letters, digits and underscores in
                             // these names and needs them distinct. SDL_PIXELFORMAT_RGB24 becomes
                             // RGB24; a name without an underscore would be kept whole, as npos
                             // plus one is zero.
                             std::string name = SDL_GetPixelFormatName(info.param);
                             return name.substr(name.rfind('_') + 1);
                         });

TEST(SurfaceCopyClipping, RectanglesReachingPastFrameOrSurfaceAreClipped) {
    Image frame = patternFrame(20, 10);
    SurfacePtr small = makeSurface(SDL_PIXELFORMAT_RGB888, 12, 8);
    ASSERT_TRUE(small);
    // The first rectangle overlaps the whole 12 by 8 surface, the second starts right of it but
    // inside the frame, and the third misses both. Having nothing left to copy still counts as
    // success.
    for (PixelRect r :
         {PixelRect{-5, -5, 40, 40}, PixelRect{15, 2, 10, 10}, PixelRect{30, 30, 4, 4}})
        EXPECT_TRUE(desktop::copyToSurface(frame, r, *small));
    // The surface's last pixel must hold the frame's pixel at the same place. Cutting off the
    // negative origin of the first rectangle must not shift the picture by five.
    SDL_Color corner = pixelAt(*small, 11, 7), want = expected(*small, frame.row(7) + 11 * 4);
    EXPECT_EQ((std::vector<int>{corner.r, corner.g, corner.b}),
              (std::vector<int>{want.r, want.g, want.b}));
}

TEST(SurfaceCopyClipping, BlacksOutWhatLiesBeyondASmallerFrame) {
    SurfacePtr surface = makeSurface(SDL_PIXELFORMAT_RGB888, 30, 20);
    ASSERT_TRUE(surface);
    // A colour with no zero channel goes in first, so black can only come from the call under
    // test.
    SDL_FillRect(surface.get(), nullptr, SDL_MapRGB(surface->format, 200, 100, 50));
    desktop::blackOutside(25, 12, *surface);
    // The kept area is columns 0 to 24 and rows 0 to 11. The points take its last pixel, the first
    // column to its right, the first row below it, the surface's far corner and a pixel well
    // inside.
    for (auto [x, y, black] : {std::tuple{24, 11, false},
                               {25, 0, true},
                               {0, 12, true},
                               {29, 19, true},
                               {10, 5, false}}) {
        SDL_Color c = pixelAt(*surface, x, y);
        EXPECT_EQ(c.r == 0 && c.g == 0 && c.b == 0, black) << "at " << x << "," << y;
    }
}

// Each band must hold every pixel that is not black in its rows, and the bands together every
// such pixel of the frame: checked against the frame itself, not only against the expected boxes.
void expectBandsCover(const Image& frame, const std::vector<PixelRect>& bands) {
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const uint8_t* p = frame.row(y) + x * 4;
            // Alpha is left out on purpose: a pixel with no colour counts as black however opaque
            // it is.
            if ((p[0] | p[1] | p[2]) == 0)
                continue;
            bool inside = false;
            for (const PixelRect& b : bands)
                inside |= x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height;
            // This finds pixels that were missed, not bands that are too large. Tight boxes are
            // checked by the exact comparison in the table test.
            EXPECT_TRUE(inside) << "the pixel at " << x << "," << y << " is in no band";
        }
}

TEST(NonBlackBands, FindTheRowsAndColumnsThatAreNotBlack) {
    struct Dot {
        int x, y;
        uint8_t r, g, b, a;
    };
    // Bands are compared in order, top to bottom. Dots on rows 10 and 18 have seven black rows
    // between them and share a band, while rows 10 and 19 have eight and split. Three bands
    // against a limit of two collapse into one box around all dots: columns 3 to 30 and rows 0 to
    // 59 give {3, 0, 28, 60}.
    struct Case {
        const char* what;
        int w, h, maxBands;
        std::vector<Dot> dots;
        std::vector<PixelRect> bands;
    } cases[] = {
        {"all black", 33, 20, 8, {}, {}},
        {"alpha alone does not show", 33, 20, 8, {{5, 5, 0, 0, 0, 255}}, {}},
        {"one pixel in each channel",
         33,
         20,
         8,
         {{0, 0, 1, 0, 0, 255}, {32, 0, 0, 1, 0, 255}, {7, 1, 0, 0, 1, 0}},
         {{0, 0, 33, 2}}},
        {"the last pixel of an odd row", 33, 20, 8, {{32, 19, 9, 9, 9, 255}}, {{32, 19, 1, 1}}},
        {"the first pixel after an even run", 34, 3, 8, {{17, 1, 9, 0, 0, 255}}, {{17, 1, 1, 1}}},
        {"rows a few apart share a band",
         40,
         40,
         8,
         {{3, 10, 9, 9, 9, 255}, {30, 18, 9, 9, 9, 255}},
         {{3, 10, 28, 9}}},
        {"rows far apart are two bands",
         40,
         40,
         8,
         {{3, 10, 9, 9, 9, 255}, {30, 19, 9, 9, 9, 255}},
         {{3, 10, 1, 1}, {30, 19, 1, 1}}},
        {"too many bands make one box",
         40,
         60,
         2,
         {{3, 0, 9, 9, 9, 255}, {30, 20, 9, 9, 9, 255}, {10, 59, 9, 9, 9, 255}},
         {{3, 0, 28, 60}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image frame(c.w, c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                frame.row(y)[x * 4 + 3] = 255; // opaque black, as a cleared frame is
        // Dots are written after the opaque fill and replace alpha too, so a case can hold a
        // coloured pixel of zero alpha, which must still be found.
        for (const Dot& d : c.dots) {
            uint8_t* p = frame.row(d.y) + d.x * 4;
            p[0] = d.r, p[1] = d.g, p[2] = d.b, p[3] = d.a;
        }
        std::vector<PixelRect> bands = desktop::nonBlackBands(frame, c.maxBands);
        EXPECT_EQ(bands, c.bands);
        expectBandsCover(frame, bands);
    }
}

TEST(NonBlackBands, CoverAPatternOfScatteredPixels) {
    Image frame(97, 71);
    for (int i = 0; i < 60; ++i) {
        // As 97 is prime, the 60 dots fall in 60 different columns and none overwrites another.
        // Their values run from 1 to 60, so none is black.
        int x = (i * 37) % 97, y = (i * i * 13 + 5) % 71;
        frame.row(y)[x * 4 + i % 3] = static_cast<uint8_t>(1 + i);
    }
    for (int maxBands : {1, 3, 8})
        expectBandsCover(frame, desktop::nonBlackBands(frame, maxBands));
}

} // namespace
