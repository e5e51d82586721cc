/*
 * Copies rectangles of a four-byte RGBA frame into a window surface, and finds the parts of a
 * frame that are not black so a caller can send less. copyToSurface clips the rectangle, locks the
 * surface, then shifts channels itself for plain 32-bit formats or leaves the conversion to SDL.
 * nonBlackBands scans the rows from the top and yields rectangles fit for such copies, while
 * blackOutside fills what a smaller frame leaves uncovered. No state is kept between calls, and
 * sending the surface to the screen is left to the caller.
 */
#include "engine/platform/desktop/SurfaceCopy.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace engine::desktop {

namespace {

// Works on edges, not sizes, so a part cut off at the left or top also shortens the rectangle: x
// -5 with width 20 becomes x 0 with width 15. A rectangle wholly outside gets a size of 0, never a
// negative one.
PixelRect clipped(PixelRect r, int width, int height) {
    int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    int x1 = std::min(r.x + r.width, width), y1 = std::min(r.y + r.height, height);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

// Four bytes a pixel with eight bits for each colour: the formats displays give windows. Each
// channel is shifted into place; alpha, where the format has it, is opaque like the frame.
bool isPlain32(const SDL_PixelFormat& f) {
    return f.BytesPerPixel == 4 && f.Rloss == 0 && f.Gloss == 0 && f.Bloss == 0;
}

// Shifts known when compiled let the compiler copy many pixels an instruction; displays almost
// always give one of two layouts.
template <int Rs, int Gs, int Bs>
void copyShifted(const Image& frame, PixelRect r, SDL_Surface& surface, uint32_t alpha) {
    for (int y = r.y; y < r.y + r.height; ++y) {
        const uint8_t* src = frame.row(y) + static_cast<std::size_t>(r.x) * 4;
        // Surface rows lie `pitch` bytes apart, which can be more than the width times four, so
        // each row's start is computed from it.
        auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface.pixels) +
                                                static_cast<std::size_t>(y) * surface.pitch) +
                    r.x;
        for (int x = 0; x < r.width; ++x) {
            const uint8_t* p = src + static_cast<std::size_t>(x) * 4;
            // With shifts 16, 8, 0 and alpha 0xff000000, the bytes 12 34 56 (hex) become
            // 0xff123456.
            dst[x] = static_cast<uint32_t>(p[0]) << Rs | static_cast<uint32_t>(p[1]) << Gs |
                     static_cast<uint32_t>(p[2]) << Bs | alpha;
        }
    }
}

void copyPlain32(const Image& frame, PixelRect r, SDL_Surface& surface) {
    const SDL_PixelFormat& f = *surface.format;
    // The mask has every alpha bit set, which is full opacity; it is 0 for a format without alpha.
    const uint32_t alpha = f.Amask;
    const int rs = f.Rshift, gs = f.Gshift, bs = f.Bshift;
    if (rs == 16 && gs == 8 && bs == 0)
        return copyShifted<16, 8, 0>(frame, r, surface, alpha);
    if (rs == 0 && gs == 8 && bs == 16)
        return copyShifted<0, 8, 16>(frame, r, surface, alpha);
    for (int y = r.y; y < r.y + r.height; ++y) {
        const uint8_t* src = frame.row(y) + static_cast<std::size_t>(r.x) * 4;
        auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface.pixels) +
                                                static_cast<std::size_t>(y) * surface.pitch) +
                    r.x;
        for (int x = 0; x < r.width; ++x, src += 4)
            dst[x] = static_cast<uint32_t>(src[0]) << rs | static_cast<uint32_t>(src[1]) << gs |
                     static_cast<uint32_t>(src[2]) << bs | alpha;
    }
}

// Holds the surface's lock for a scope. `locked` is also true when the surface needs no lock, so
// the destructor asks again before unlocking.
struct SurfaceLock {
    explicit SurfaceLock(SDL_Surface& s) : surface(s) {
        locked = !SDL_MUSTLOCK(&surface) || SDL_LockSurface(&surface) == 0;
    }
    ~SurfaceLock() {
        if (locked && SDL_MUSTLOCK(&surface))
            SDL_UnlockSurface(&surface);
    }
    SDL_Surface& surface;
    bool locked;
};

// The first and one past the last pixel of `row` (`width` pixels) with a colour channel set;
// first == last for a black row. Eight bytes a step: the frame is mostly black where this runs.
std::pair<int, int> nonBlackSpan(const uint8_t* row, int width) {
    constexpr uint64_t kColour = 0x00ffffff00ffffffull; // R, G, B of two pixels, not alpha
    auto pairAt = [row](int x) {
        uint64_t v;
        // Copied rather than read through a cast pointer, as a pixel's address need not be aligned
        // to eight bytes.
        std::memcpy(&v, row + static_cast<std::size_t>(x) * 4, 8);
        return v;
    };
    auto colourAt = [row](int x) {
        const uint8_t* p = row + static_cast<std::size_t>(x) * 4;
        return (p[0] | p[1] | p[2]) != 0;
    };
    int first = 0;
    // Pairs skip the black quickly; the single steps then find the pixel within the pair and cover
    // the last one of an odd width. With width 5 and only pixel 3 coloured, this stops at 2, the
    // next loop at 3, and the result is {3, 4}.
    while (first + 1 < width && !(pairAt(first) & kColour))
        first += 2;
    while (first < width && !colourAt(first))
        ++first;
    if (first == width)
        return {width, width};
    int last = width;
    while (last - 2 > first && !(pairAt(last - 2) & kColour))
        last -= 2;
    // Needs no lower bound: the pixel at `first` is coloured and stops it.
    while (!colourAt(last - 1))
        --last;
    return {first, last};
}

} // namespace

std::vector<PixelRect> nonBlackBands(const Image& frame, int maxBands) {
    constexpr int kJoin = 8; // rows of black that still leave two bands one
    std::vector<PixelRect> bands;
    int x0 = 0, x1 = 0, y0 = -1, lastRow = -1;
    auto close = [&] {
        if (y0 >= 0)
            bands.push_back({x0, y0, x1 - x0, lastRow + 1 - y0});
        y0 = -1;
    };
    for (int y = 0; y < frame.height; ++y) {
        auto [first, last] = nonBlackSpan(frame.row(y), frame.width);
        if (first == last)
            continue;
        // After a coloured row 10, row 18 still joins the band, but row 19 closes it and starts
        // another.
        if (y0 >= 0 && y - lastRow > kJoin)
            close();
        if (y0 < 0) {
            y0 = y;
            x0 = first;
            x1 = last;
        }
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        lastRow = y;
    }
    close();
    // Too many bands become one box around them all; a limit below 1 counts as 1. Bands run from
    // top to bottom, so the first gives the top edge and the last the bottom.
    if (static_cast<int>(bands.size()) > std::max(maxBands, 1)) {
        PixelRect box = bands.front();
        for (const PixelRect& band : bands) {
            int right = std::max(box.x + box.width, band.x + band.width);
            box.x = std::min(box.x, band.x);
            box.width = right - box.x;
        }
        box.height = bands.back().y + bands.back().height - box.y;
        bands = {box};
    }
    return bands;
}

bool copyToSurface(const Image& frame, PixelRect rect, SDL_Surface& surface) {
    // Frame and surface share one origin and may differ in size, so the rectangle must fit both
    // before any pointer is formed.
    PixelRect r = clipped(clipped(rect, frame.width, frame.height), surface.w, surface.h);
    // Nothing to copy counts as success, and the surface is not locked for it.
    if (r.empty())
        return true;
    SurfaceLock lock(surface);
    if (!lock.locked)
        return false;
    if (isPlain32(*surface.format)) {
        copyPlain32(frame, r, surface);
        return true;
    }
    const uint8_t* src = frame.row(r.y) + static_cast<std::size_t>(r.x) * 4;
    uint8_t* dst = static_cast<uint8_t*>(surface.pixels) +
                   static_cast<std::size_t>(r.y) * surface.pitch +
                   static_cast<std::size_t>(r.x) * surface.format->BytesPerPixel;
    return SDL_ConvertPixels(r.width, r.height, SDL_PIXELFORMAT_RGBA32, src, frame.width * 4,
                             surface.format->format, dst, surface.pitch) == 0;
}

// The right strip takes the full height and the lower one stops at the frame's width, so the
// corner is filled once. A 100 x 50 frame on a 120 x 80 surface gives a 20 x 80 strip at the right
// and a 100 x 30 strip below.
void blackOutside(int width, int height, SDL_Surface& surface) {
    Uint32 black = SDL_MapRGB(surface.format, 0, 0, 0);
    if (width < surface.w) {
        SDL_Rect right{width, 0, surface.w - width, surface.h};
        SDL_FillRect(&surface, &right, black);
    }
    if (height < surface.h) {
        SDL_Rect below{0, height, std::min(width, surface.w), surface.h - height};
        SDL_FillRect(&surface, &below, black);
    }
}

} // namespace engine::desktop
