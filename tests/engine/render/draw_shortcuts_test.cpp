// The shortcuts of drawImage (skipping clear tiles of a texture, copying rows that land on pixel
// centres) must leave exactly the bytes of plain filtering.

#include "engine/core/Ref.h"
#include "engine/render/Canvas.h"
#include "engine/render/Texture.h"
#include "engine/render/raster/DrawPaths.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {
namespace {

void put(Image& image, int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    uint8_t* p = image.row(y) + x * 4;
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
}

// A sprite sheet as the game's: mostly clear, a soft-edged disc, lone pixels at the edges of clear
// tiles (on multiples of 8 and 16), where only a filter footprint spilling over a tile edge
// reaches them, and clear pixels with colour bytes left in them, which must add nothing.
Image sparseSheet(int w, int h, unsigned seed) {
    Image image(w, h);
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double d = std::hypot(x + 0.5 - w * 0.6, y + 0.5 - h * 0.4);
            const double cover = std::clamp(h * 0.22 - d, 0.0, 1.0);
            const uint8_t a = static_cast<uint8_t>(cover * 255 + 0.5);
            if (a)
                put(image, x, y, uint8_t(a * (x * 7 % 256) / 255),
                    uint8_t(a * (y * 13 % 256) / 255), uint8_t(a / 2), a);
            else if (random() % 5 == 0)
                put(image, x, y, uint8_t(random()), uint8_t(random()), uint8_t(random()), 0);
        }
    for (int y = 0; y < 6; ++y) // a band along the top, for long visible runs
        for (int x = 20; x < w; ++x)
            put(image, x, y, uint8_t(x), uint8_t(x), 40, uint8_t(x + 100));
    // Reached only across a tile's lower edge, its right edge, its lower right corner; inside a
    // tile's corner; at the image's corner.
    for (auto [x, y] : {std::pair{8, 32}, {64, 56}, {32, 64}, {15, 15}, {0, 0}})
        if (x < w && y < h)
            put(image, x, y, 9, 200, 120, 200);
    put(image, w - 1, h - 1, 1, 1, 1, 1); // the faintest visible pixel, alone in a part tile
    return image;
}

Image backdrop(int w, int h) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            put(image, x, y, uint8_t(x * 3), uint8_t(y * 5), 90, 255);
    return image;
}

// As a node places a sprite: turned by `degrees` about the frame's centre, scaled, then moved.
Affine placed(float degrees, float sx, float sy, PixelRect frame, float x, float y) {
    const float t = degrees * 3.14159265358979f / 180, c = std::cos(t), s = std::sin(t);
    Affine turn{c * sx, s * sx, -s * sy, c * sy, 0, 0};
    if (degrees == 0)
        turn = Affine::scaling(sx, sy);
    return Affine::translation(x, y) * turn *
           Affine::translation(-frame.width / 2.0f, -frame.height / 2.0f);
}

struct DrawCase {
    Affine m;
    Modulate modulate;
    PixelRect clip;
};

std::string describe(const DrawCase& c) {
    const Affine& m = c.m;
    return "m {" + std::to_string(m.a) + " " + std::to_string(m.b) + " " + std::to_string(m.c) +
           " " + std::to_string(m.d) + " " + std::to_string(m.tx) + " " + std::to_string(m.ty) +
           "} clip " + std::to_string(c.clip.x) + "," + std::to_string(c.clip.y) + " " +
           std::to_string(c.clip.width) + "x" + std::to_string(c.clip.height) + " alpha " +
           std::to_string(c.modulate.a);
}

class DrawShortcuts : public ::testing::Test {
protected:
    void TearDown() override { AutoreleasePool::drain(); }

    // The canvas after one draw of `frame` of `source` (an image, or a texture with its map of
    // clear tiles), or of its reference.
    template <class Source>
    Image draw(const Source& source, PixelRect frame, const DrawCase& c, bool reference = false) {
        Image out = backdrop(kCanvas, kCanvas);
        Canvas canvas(out);
        canvas.setClip(c.clip);
        if constexpr (std::is_same_v<Source, Image>) {
            if (reference) {
                raster::drawImageReference(canvas, source, frame, c.m, c.modulate);
                return out;
            }
        }
        canvas.drawImage(source, frame, c.m, c.modulate);
        return out;
    }

    // Drawn from a texture (clear tiles known) and from a plain image (nothing known): equal.
    // Off the axes, both equal plain filtering of every pixel.
    // A turn by a multiple of 90 degrees with float noise where zeros belong draws as the exact
    // turn: against the reference of the noisy map, a rounding may move by one level.
    void expectSameBytes(const Texture& texture, PixelRect frame, const DrawCase& c) {
        const Image plain = texture.image();
        const Image viaTexture = draw(texture, frame, c);
        ASSERT_EQ(firstDifference(viaTexture, draw(plain, frame, c)), "") << describe(c);
        if (c.m.b != 0 || c.m.c != 0) {
            const Image reference = draw(plain, frame, c, true);
            if (noisyQuarterTurn(c.m))
                ASSERT_LE(largestDifference(viaTexture, reference), 1) << describe(c);
            else
                ASSERT_EQ(firstDifference(viaTexture, reference), "")
                    << describe(c) << " (reference)";
        }
    }

    static bool noisyQuarterTurn(const Affine& m) {
        auto noise = [](float v) { return v != 0 && std::fabs(v) < 1e-4f; };
        return noise(m.a) || noise(m.b) || noise(m.c) || noise(m.d);
    }

    // The largest difference of one channel of one pixel between two canvases.
    static int largestDifference(const Image& got, const Image& expected) {
        int most = 0;
        for (std::size_t i = 0; i < got.pixels.size(); ++i)
            most = std::max(most, std::abs(int(got.pixels[i]) - int(expected.pixels[i])));
        return most;
    }

    // Where two canvases first differ, or nothing.
    static std::string firstDifference(const Image& got, const Image& expected) {
        for (int y = 0; y < kCanvas; ++y)
            for (int x = 0; x < kCanvas; ++x)
                if (!std::equal(got.row(y) + x * 4, got.row(y) + x * 4 + 4,
                                expected.row(y) + x * 4))
                    return "pixel " + std::to_string(x) + "," + std::to_string(y);
        return "";
    }

    static constexpr int kCanvas = 96;
    const PixelRect kWhole{0, 0, kCanvas, kCanvas};
    const Modulate kTinted{255, 180, 60, 200};
};

TEST_F(DrawShortcuts, QuarterTurnsCopyExactlyWhatFilteringGives) {
    Ptr<Texture> sheet = Texture::create(sparseSheet(83, 70, 1));
    const PixelRect frames[] = {{0, 0, 83, 70}, {3, 5, 51, 37}, {40, 20, 43, 50}};
    const PixelRect clips[] = {kWhole, {7, 11, 40, 29}};
    for (PixelRect frame : frames)
        for (float degrees : {90.0f, 180.0f, 270.0f, -90.0f, 450.0f, 360.0f})
            for (auto [sx, sy] : {std::pair{1.0f, 1.0f}, {-1.0f, 1.0f}, {1.0f, -1.0f}})
                // Whole-pixel corners; corners off whole by just less and just more than moves
                // a filter weight (1/512 pixel); half-pixel corners.
                for (float shift : {0.0f, 0.0015f, 0.0025f, 0.5f})
                    for (PixelRect clip : clips)
                        for (Modulate modulate : {Modulate{}, kTinted}) {
                            // An odd side puts the turned frame's corners on half pixels.
                            const bool across = int(degrees / 90) % 2 != 0;
                            const int w = across ? frame.height : frame.width;
                            const int h = across ? frame.width : frame.height;
                            const Affine m = placed(degrees, sx, sy, frame,
                                                    48 + w % 2 * 0.5f + shift, 45 + h % 2 * 0.5f);
                            expectSameBytes(*sheet, frame, {m, modulate, clip});
                        }
    // A corner on a whole pixel and a scale so near 1 that rows start on pixel centres and
    // drift off them.
    for (float degrees : {90.0f, 180.0f, 270.0f}) {
        const float t = degrees * 3.14159265f / 180, c = std::cos(t), s = std::sin(t);
        for (float scale : {1.003f, 0.997f}) {
            const Affine m{c * scale, s * scale, -s * scale, c * scale, 48, 48};
            expectSameBytes(*sheet, {0, 0, 83, 70}, {m, {}, kWhole});
        }
    }
}

// Quarter turns and flips as float leaves them (terms of 1e-7 where zeros belong), on whole
// pixels: exactly the bytes of the exact turn filtered, through the copy paths.
TEST_F(DrawShortcuts, NoisyTurnsOnWholePixelsGiveTheExactTurnsBytes) {
    Ptr<Texture> sheet = Texture::create(sparseSheet(83, 70, 2));
    const PixelRect frames[] = {{0, 0, 83, 70}, {3, 5, 51, 37}};
    for (PixelRect frame : frames)
        for (float degrees : {90.0f, 180.0f, 270.0f, -90.0f})
            for (auto [sx, sy] : {std::pair{1.0f, 1.0f}, {-1.0f, 1.0f}, {1.0f, -1.0f}})
                for (PixelRect clip : {kWhole, PixelRect{7, 11, 40, 29}})
                    for (Modulate modulate : {Modulate{}, kTinted}) {
                        const bool across = int(degrees / 90) % 2 != 0;
                        const int w = across ? frame.height : frame.width;
                        const int h = across ? frame.width : frame.height;
                        const Affine noisy =
                            placed(degrees, sx, sy, frame, 48 + w % 2 * 0.5f, 45 + h % 2 * 0.5f);
                        Affine exact = noisy;
                        for (float* v : {&exact.a, &exact.b, &exact.c, &exact.d})
                            *v = std::round(*v);
                        exact.tx = std::round(exact.tx);
                        exact.ty = std::round(exact.ty);
                        ASSERT_TRUE(noisyQuarterTurn(noisy) || degrees == 180.0f);
                        const Image viaTexture = draw(*sheet, frame, {noisy, modulate, clip});
                        const Image reference =
                            draw(sheet->image(), frame, {exact, modulate, clip}, true);
                        ASSERT_EQ(firstDifference(viaTexture, reference), "")
                            << describe({noisy, modulate, clip});
                    }
}

TEST_F(DrawShortcuts, QuarterTurnMovesEveryPixelUnchanged) {
    Image source(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            put(source, x, y, uint8_t(40 * x + 3), uint8_t(70 * y + 1), uint8_t(x * y), 255);
    Ptr<Texture> texture = Texture::create(source);
    // A quarter turn clockwise on screen (y down) of the frame, its top-left corner at (10, 20).
    const float t = 90 * 3.14159265f / 180;
    const Affine m{std::cos(t), std::sin(t), -std::sin(t), std::cos(t), 10, 20};
    const Image out = draw(*texture, {0, 0, 5, 3}, {m, {}, kWhole});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            const uint8_t* got = out.row(20 + x) + (9 - y) * 4;
            EXPECT_TRUE(std::equal(got, got + 4, source.row(y) + x * 4)) << x << "," << y;
        }
}

// Pieces as the game's: flat colour inside soft edges. Beside one another, flat areas of other
// values: opaque, half covered, one that breaks the rgb <= a rule (blending must saturate), and
// a flat clear one with colour bytes. Flat runs meet at tile edges (multiples of 8) and off them.
Image flatSheet(int w, int h) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double d = std::hypot(x + 0.5 - w * 0.35, y + 0.5 - h * 0.5);
            const double cover = std::clamp(h * 0.33 - d, 0.0, 1.0);
            const uint8_t a = static_cast<uint8_t>(cover * 255 + 0.5);
            if (a)
                put(image, x, y, a, a, a, a);
        }
    for (int y = 0; y < h; ++y)
        for (int x = w * 2 / 3; x < w; ++x) {
            if (y < h / 4)
                put(image, x, y, 30, 160, 90, 255);
            else if (y < h / 2)
                put(image, x, y, 60, 20, 100, 128);
            else if (y < h * 3 / 4)
                put(image, x, y, 250, 40, 7, 100);
            else
                put(image, x, y, 77, 1, 200, 0);
        }
    // One odd pixel makes its tile the only one in a row of flat tiles that is not flat.
    put(image, std::min(66, w - 1), 3, 31, 161, 91, 255);
    return image;
}

// Clear but for a few small islands, which a skip that is too eager misses.
Image speckled(int w, int h, unsigned seed) {
    Image image(w, h);
    std::mt19937 random(seed);
    for (int i = 0; i < 8; ++i) {
        const int x = int(random() % (w - 2)), y = int(random() % (h - 2));
        for (int dy = 0; dy < 3; ++dy)
            for (int dx = 0; dx < 3; ++dx)
                put(image, x + dx, y + dy, 250, 60, 0, 255);
    }
    return image;
}

TEST_F(DrawShortcuts, AnyTransformSkipsOnlyWhatAddsNothing) {
    Ptr<Texture> sheets[] = {Texture::create(sparseSheet(77, 66, 2)),
                             Texture::create(speckled(77, 66, 5)),
                             Texture::create(flatSheet(77, 66))};
    std::mt19937 random(11);
    auto any = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(random);
    };
    const float angles[] = {0, 45, 60, 120, 225, 240, 300, 13.7f};
    for (int i = 0; i < 600; ++i) {
        const int x = int(random() % 40), y = int(random() % 30);
        const PixelRect frame{x, y, 20 + int(random() % (77 - 20 - x + 1)),
                              20 + int(random() % (66 - 20 - y + 1))};
        // Unscaled, shrunk a lot (samples far apart), shrunk, and any.
        const float scale = i % 4 == 0   ? 1
                            : i % 7 == 0 ? any(0.05f, 0.2f)
                            : i % 7 == 1 ? any(0.25f, 0.45f)
                                         : any(0.3f, 2.5f);
        const float angle = i % 5 == 0 ? any(0, 360) : angles[i % 8];
        Affine m =
            placed(angle, scale, i % 3 == 0 ? -scale : scale, frame, any(20, 76), any(20, 76));
        if (i % 8 == 1) // the unscaled copy
            m = Affine::translation(float(random() % 60), float(random() % 60));
        const PixelRect clip =
            i % 2 ? kWhole : PixelRect{int(random() % 40), int(random() % 40), 50, 50};
        const Modulate modulate = i % 3 ? Modulate{} : kTinted;
        expectSameBytes(*sheets[i / 2 % 3], frame, {m, modulate, clip});
    }
}

// A piece as the game draws them: a triangle of one colour inside a dark band, both soft-edged,
// on a clear frame; beside it a second piece whose band touches the sheet's edge.
Image pieceSheet(int w, int h) {
    Image image(w, h);
    auto edge = [](double d) { return std::clamp(d + 0.5, 0.0, 1.0); }; // cover across an edge
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            // Distance inside the triangle (0,h)-(w*0.55,0)-(w*0.55,h) region: the nearest side.
            const double left = (px * h - (h - py) * w * 0.55) / std::hypot(h, w * 0.55);
            const double inside = std::min({left, w * 0.55 - px, h - 1.0 - py});
            const double outer = edge(inside), inner = edge(inside - 3.2);
            const double a = outer, white = inner;
            if (a <= 0)
                continue;
            const double grey = 43 + (255 - 43) * white;
            put(image, x, y, uint8_t(grey * a + 0.5), uint8_t(grey * a + 0.5),
                uint8_t(grey * a + 0.5), uint8_t(a * 255 + 0.5));
        }
    for (int y = 2; y < h; ++y) // a band reaching the right and lower edges
        for (int x = int(w * 0.7); x < w; ++x) {
            const double d = std::min(x - w * 0.7, y - 2.0);
            const uint8_t a = uint8_t(std::clamp(d, 0.0, 1.0) * 255);
            const uint8_t v = d > 2.5 ? 240 : 43;
            put(image, x, y, uint8_t(v * a / 255), uint8_t(v * a / 255), uint8_t(v * a / 255), a);
        }
    return image;
}

// Turned draws fill the runs of samples whose footprints are known to give one pixel and filter
// the rest: at the game's scales and turns (and a hair off 180 degrees), much larger (long
// fills), smaller, tinted, clipped, and from windows that start inside tiles: every byte as
// filtering each pixel.
TEST_F(DrawShortcuts, TurnedPiecesFillOnlyWhatFilteringGivesOnePixel) {
    Ptr<Texture> sheet = Texture::create(pieceSheet(90, 64));
    const PixelRect frames[] = {{0, 0, 90, 64}, {3, 5, 51, 37}, {61, 1, 29, 63}};
    const float angles[] = {60, 120, 180.00001f, 179.99999f, 240, 300, 33.3f};
    const float scales[] = {1.6875f, 0.84375f, 0.3f, 9.0f, 1};
    const PixelRect clips[] = {kWhole, {13, 7, 41, 57}};
    for (PixelRect frame : frames)
        for (float angle : angles)
            for (float scale : scales)
                for (PixelRect clip : clips)
                    for (Modulate modulate : {Modulate{}, kTinted, Modulate{250, 90, 90, 255}}) {
                        const Affine m = placed(angle, scale, angle == 33.3f ? -scale : scale,
                                                frame, 47.3f, 48.6f);
                        expectSameBytes(*sheet, frame, {m, modulate, clip});
                    }
    // More flat patches than the map can name: the rest are read from the sheet.
    Image shades(160, 136);
    for (int y = 0; y < shades.height; ++y)
        for (int x = 0; x < shades.width; ++x) {
            const uint32_t patch = static_cast<uint32_t>(y / 8 * 20 + x / 8) * 2654435761u;
            put(shades, x, y, uint8_t(patch), uint8_t(patch >> 8), uint8_t(patch >> 16), 255);
        }
    Ptr<Texture> many = Texture::create(shades);
    for (float angle : {30.0f, 200.0f})
        expectSameBytes(*many, {0, 0, 160, 136},
                        {placed(angle, 0.62f, 0.62f, {0, 0, 160, 136}, 48, 48), kTinted, kWhole});
}

// A frame cut to its visible box, kept in a sheet with one clear pixel around it and other
// frames' pixels right beyond, drawn as a part of its whole frame: the whole frame's bytes, on
// every path (moved, scaled, flipped, turned, tinted, clipped).
TEST_F(DrawShortcuts, CutFrameDrawnAsItsPartGivesTheWholeFramesBytes) {
    const Image content = sparseSheet(50, 44, 3);
    const PixelRect box{20, 2, 28, 26}; // kept: visible pixels on its edges
    Image whole(58, 52);
    for (int y = 0; y < box.height; ++y)
        std::copy_n(content.row(box.y + y) + box.x * 4, box.width * 4, whole.row(10 + y) + 12 * 4);
    const PixelRect kept{12, 10, box.width, box.height}; // where in the whole frame
    // The sheet: the box at (21, 17), so its whole frame starts at (9, 7); opaque pixels fill
    // everything but the box's clear ring.
    Image sheet(70, 60);
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x)
            put(sheet, x, y, 200, uint8_t(x), uint8_t(y), 255);
    const PixelRect ring{20, 16, box.width + 2, box.height + 2};
    for (int y = ring.y; y < ring.y + ring.height; ++y)
        std::fill_n(sheet.row(y) + ring.x * 4, ring.width * 4, uint8_t(0));
    for (int y = 0; y < box.height; ++y)
        std::copy_n(whole.row(kept.y + y) + kept.x * 4, box.width * 4, sheet.row(17 + y) + 21 * 4);
    Ptr<Texture> wholeTexture = Texture::create(whole), sheetTexture = Texture::create(sheet);
    const PixelRect frame{0, 0, whole.width, whole.height};
    const PixelRect virtualWhole{21 - kept.x, 17 - kept.y, whole.width, whole.height};
    const PixelRect part{kept.x - 1, kept.y - 1, ring.width, ring.height};

    const DrawCase cases[] = {
        {Affine::translation(20, 13), {}, kWhole},
        {Affine::translation(-9, 30), kTinted, kWhole},
        {placed(0, 1.5f, 1.5f, frame, 48, 48), {}, kWhole},
        {placed(0, 0.37f, -0.37f, frame, 40, 50), kTinted, kWhole},
        {placed(0, -1.02f, 1.0125f, frame, 47.3f, 44.6f), {}, kWhole},
        {placed(90, 1, 1, frame, 48, 48), {}, kWhole},
        {placed(180, 0.5f, 0.5f, frame, 30, 60), kTinted, kWhole},
        {placed(30, 1.3f, 1.3f, frame, 50, 45), {}, kWhole},
        {placed(243.7f, 0.8f, -0.8f, frame, 44, 52), kTinted, {10, 20, 50, 40}},
    };
    for (const DrawCase& c : cases) {
        const Image expected = draw(*wholeTexture, frame, c);
        Image got = backdrop(kCanvas, kCanvas);
        {
            Canvas canvas(got);
            canvas.setClip(c.clip);
            canvas.drawImagePart(*sheetTexture, virtualWhole, part, c.m, c.modulate);
        }
        EXPECT_EQ(firstDifference(got, expected), "") << describe(c);
    }
}

// Scales and flips: what lands on flat tiles is filled with their pixel, the rest filtered; the
// bytes are those of filtering every pixel. The scales are the game's (a frame 640 or 1080 high,
// pieces halved, grown for a background), with sub-pixel shifts.
TEST_F(DrawShortcuts, ScaledDrawsOverFlatTilesGiveTheFilteredBytes) {
    Ptr<Texture> sheets[] = {Texture::create(flatSheet(90, 96)),
                             Texture::create(sparseSheet(83, 70, 3))};
    const std::pair<float, float> scales[] = {
        {1, 1},  {0.5f, 0.5f},  {1, 0.25f}, {0.5f, 1}, {1.6875f, 1.6875f}, {0.84375f, 0.84375f},
        {-1, 1}, {0.5f, -0.5f}, {1, 0.99f}, {3, 3}};
    for (const Ptr<Texture>& sheet : sheets) {
        const PixelRect frame{0, 0, sheet->image().width, sheet->image().height};
        for (auto [sx, sy] : scales)
            for (float shift : {0.0f, 0.25f, 0.455f, 0.5f})
                for (PixelRect clip : {kWhole, PixelRect{9, 13, 41, 37}})
                    for (Modulate modulate : {Modulate{}, kTinted, Modulate{255, 255, 255, 90}}) {
                        const Affine m = placed(0, sx, sy, frame, 48 + shift, 47 + shift * 2);
                        expectSameBytes(*sheet, frame, {m, modulate, clip});
                    }
        // Parts of the sheet, so that windows start and end inside tiles.
        for (PixelRect part : {PixelRect{3, 5, 51, 37}, PixelRect{61, 9, 29, 50}})
            expectSameBytes(*sheet, part,
                            {placed(0, 0.75f, 0.75f, part, 40.3f, 44.8f), kTinted, kWhole});
    }
}

// Axis-aligned draws read rows in place when they are not scaled across, and resample and mix
// two rows in one pass when they shrink vertically or land on source rows' centres: the bytes
// of resampling every source row into a buffer first. Shrinks and stretches, flipped, clipped,
// tinted, with shifts that put rows and columns on and off pixel centres.
TEST_F(DrawShortcuts, RowShortcutsOfScaledDrawsGiveTheResampledBytes) {
    const Image images[] = {flatSheet(90, 96), sparseSheet(83, 70, 5)};
    const std::pair<float, float> scales[] = {
        {0.5f, 0.5f},   {1, 0.25f},           {1, 0.5f},    {1, -0.4f},     {-0.5f, 0.5f},
        {0.3f, -0.45f}, {1.6875f, 0.42f},     {1, 1.5f},    {0.5f, 0.499f}, {0.5f, 1},
        {0.75f, -0.9f}, {0.84375f, 0.84375f}, {1.6875f, 1}, {-1, 0.99f}};
    for (const Image& image : images) {
        Ptr<Texture> texture = Texture::create(image);
        const PixelRect frame{0, 0, image.width, image.height};
        for (auto [sx, sy] : scales)
            for (float shift : {0.0f, 0.25f, 0.5f})
                for (PixelRect clip : {kWhole, PixelRect{9, 13, 41, 37}})
                    for (Modulate modulate : {Modulate{}, kTinted, Modulate{255, 255, 255, 90}}) {
                        const DrawCase c{placed(0, sx, sy, frame, 48 + shift, 47 + shift * 3),
                                         modulate, clip};
                        Image expected = backdrop(kCanvas, kCanvas);
                        {
                            Canvas canvas(expected);
                            canvas.setClip(clip);
                            raster::drawAxisAlignedReference(canvas, image, frame, c.m, modulate);
                        }
                        ASSERT_EQ(firstDifference(draw(image, frame, c), expected), "")
                            << describe(c);
                        ASSERT_EQ(firstDifference(draw(*texture, frame, c), expected), "")
                            << describe(c) << " (texture)";
                    }
    }
}

TEST_F(DrawShortcuts, ClearFrameDrawsNothing) {
    Image clear(64, 64); // colour bytes but no alpha anywhere
    for (std::size_t i = 0; i < clear.pixels.size(); ++i)
        clear.pixels[i] = i % 4 == 3 ? 0 : uint8_t(i * 7);
    Ptr<Texture> texture = Texture::create(clear);
    for (float degrees : {0.0f, 90.0f, 33.0f}) {
        const DrawCase c{placed(degrees, 1.5f, 1.5f, {0, 0, 64, 64}, 48, 48), kTinted, kWhole};
        EXPECT_EQ(firstDifference(draw(*texture, {0, 0, 64, 64}, c), backdrop(96, 96)), "")
            << degrees;
    }
}

// What is known about a texture's pixels dies with it: a new texture, likely at the same address,
// is drawn from its own pixels. A plain image may change between draws.
TEST_F(DrawShortcuts, KnowledgeNeverOutlivesThePixels) {
    const DrawCase c{placed(90, 1, 1, {0, 0, 64, 64}, 48, 48), {}, kWhole};
    const Image first = sparseSheet(64, 64, 4);
    Image second = first;
    for (int y = 0; y < 64; ++y) // fills the clear parts
        for (int x = 0; x < 64; ++x)
            if (second.row(y)[x * 4 + 3] == 0)
                put(second, x, y, 10, 20, 30, 255);
    for (int round = 0; round < 3; ++round) {
        {
            Ptr<Texture> a = Texture::create(first);
            (void)draw(*a, {0, 0, 64, 64}, c);
        }
        AutoreleasePool::drain();
        Ptr<Texture> b = Texture::create(second);
        EXPECT_EQ(firstDifference(draw(*b, {0, 0, 64, 64}, c), draw(second, {0, 0, 64, 64}, c)),
                  "");
        b = nullptr;
        AutoreleasePool::drain();
    }
    Image changing = first;
    const Image before = draw(changing, {0, 0, 64, 64}, c);
    changing = second;
    EXPECT_EQ(firstDifference(draw(changing, {0, 0, 64, 64}, c), draw(second, {0, 0, 64, 64}, c)),
              "");
    EXPECT_NE(firstDifference(before, draw(changing, {0, 0, 64, 64}, c)), "");
}

} // namespace
} // namespace engine
