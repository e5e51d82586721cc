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
            p[0] = static_cast<uint8_t>(x * 7 + y);
            p[1] = static_cast<uint8_t>(y * 13 + 5);
            p[2] = static_cast<uint8_t>(x * 3 + y * 11);
            p[3] = 255;
        }
    return frame;
}

SDL_Color pixelAt(SDL_Surface& s, int x, int y) {
    const uint8_t* p = static_cast<uint8_t*>(s.pixels) + y * s.pitch + x * s.format->BytesPerPixel;
    Uint32 value = 0;
    std::memcpy(&value, p, s.format->BytesPerPixel); // little-endian machines, as these tests run
    SDL_Color c{};
    SDL_GetRGB(value, s.format, &c.r, &c.g, &c.b);
    return c;
}

// What the format can hold of an 8-bit channel value.
SDL_Color expected(SDL_Surface& s, const uint8_t* rgba) {
    SDL_Color c{};
    SDL_GetRGB(SDL_MapRGB(s.format, rgba[0], rgba[1], rgba[2]), s.format, &c.r, &c.g, &c.b);
    return c;
}

constexpr uint8_t kUntouched = 0x5a; // every byte of a fresh surface

class SurfaceCopy : public ::testing::TestWithParam<Uint32> {};

TEST_P(SurfaceCopy, CopiesTheRectangleOnlyInTheSurfacesFormat) {
    const int w = 37, h = 23;
    Image frame = patternFrame(w, h);
    SurfacePtr surface = makeSurface(GetParam(), w, h);
    ASSERT_TRUE(surface) << SDL_GetError();
    for (int y = 0; y < h; ++y)
        std::memset(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch, kUntouched,
                    surface->pitch);
    PixelRect rect{5, 3, 17, 11};
    ASSERT_TRUE(desktop::copyToSurface(frame, rect, *surface));

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool inside =
                x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
            const uint8_t* p = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch +
                               x * surface->format->BytesPerPixel;
            if (!inside) {
                for (int i = 0; i < surface->format->BytesPerPixel; ++i)
                    ASSERT_EQ(p[i], kUntouched) << "outside the rectangle at " << x << "," << y;
                continue;
            }
            SDL_Color got = pixelAt(*surface, x, y),
                      want = expected(*surface, frame.row(y) + x * 4);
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
                             std::string name = SDL_GetPixelFormatName(info.param);
                             return name.substr(name.rfind('_') + 1);
                         });

TEST(SurfaceCopyClipping, RectanglesReachingPastFrameOrSurfaceAreClipped) {
    Image frame = patternFrame(20, 10);
    SurfacePtr small = makeSurface(SDL_PIXELFORMAT_RGB888, 12, 8);
    ASSERT_TRUE(small);
    for (PixelRect r :
         {PixelRect{-5, -5, 40, 40}, PixelRect{15, 2, 10, 10}, PixelRect{30, 30, 4, 4}})
        EXPECT_TRUE(desktop::copyToSurface(frame, r, *small));
    SDL_Color corner = pixelAt(*small, 11, 7), want = expected(*small, frame.row(7) + 11 * 4);
    EXPECT_EQ((std::vector<int>{corner.r, corner.g, corner.b}),
              (std::vector<int>{want.r, want.g, want.b}));
}

TEST(SurfaceCopyClipping, BlacksOutWhatLiesBeyondASmallerFrame) {
    SurfacePtr surface = makeSurface(SDL_PIXELFORMAT_RGB888, 30, 20);
    ASSERT_TRUE(surface);
    SDL_FillRect(surface.get(), nullptr, SDL_MapRGB(surface->format, 200, 100, 50));
    desktop::blackOutside(25, 12, *surface);
    for (auto [x, y, black] : {std::tuple{24, 11, false},
                               {25, 0, true},
                               {0, 12, true},
                               {29, 19, true},
                               {10, 5, false}}) {
        SDL_Color c = pixelAt(*surface, x, y);
        EXPECT_EQ(c.r == 0 && c.g == 0 && c.b == 0, black) << "at " << x << "," << y;
    }
}

} // namespace
