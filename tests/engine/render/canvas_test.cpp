/*
 * Draws small images, fills and clears onto an 8x8 canvas and compares the resulting bytes with
 * values worked out by hand, with a double-precision filter, or with a second canvas drawn another
 * way. A fresh fixture for each test owns the target image and a canvas that writes into it, so
 * tests draw through the canvas and read the pixels back from the image. Pixels are four bytes
 * with colour premultiplied by alpha, in sources and target alike. Positions follow one rule
 * throughout: pixel (x, y) has its centre at (x + 0.5, y + 0.5), and transforms map source
 * coordinates to canvas coordinates.
 */
#include "engine/core/Ref.h"
#include "engine/render/Canvas.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace engine {
namespace {

using Px = std::array<uint8_t, 4>;

// Returns a copy of the pixel, so a value read before a draw stays as it was. There is no bounds
// check: x and y must lie inside the image.
Px at(const Image& image, int x, int y) {
    const uint8_t* p = image.row(y) + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Overwrites the four bytes without blending. The caller keeps x and y in range and supplies
// colour already multiplied by alpha.
void put(Image& image, int x, int y, Px px) {
    std::copy(px.begin(), px.end(), image.row(y) + x * 4);
}

Image filled(int w, int h, Px px) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            put(image, x, y, px);
    return image;
}

// Opaque pixels that differ everywhere, so any misplaced or filtered pixel shows.
Image pattern(int w, int h) {
    // The casts wrap modulo 256 rather than clamp: the first byte at (6, 4) is 6 * 37 + 4 * 11 =
    // 266, stored as 10. Alpha 255 keeps any such colour valid as a premultiplied one.
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            put(image, x, y,
                {uint8_t(x * 37 + y * 11), uint8_t(x * 5 + y * 53), uint8_t(x * y * 7), 255});
    return image;
}

// No two channels are equal, so swapped channels show up as well as stray writes.
const Px kBackdrop = {10, 20, 30, 255};

// Member order matters: `target` is built before `canvas`, which draws into it, and is destroyed
// after it. Tests may assign new pixels to `target` between draws and go on using the same canvas,
// as long as the size stays 8x8.
class CanvasTest : public ::testing::Test {
protected:
    // Runs after the test body and before the fixture's members are destroyed, so objects one test
    // left in the pool do not carry over into the next.
    void TearDown() override { AutoreleasePool::drain(); }
    Image target = filled(8, 8, kBackdrop);
    Canvas canvas{target};
};

TEST_F(CanvasTest, OpaqueImageAtIntegerTranslationIsCopiedExactly) {
    Image source = pattern(5, 4);
    // With a whole-pixel shift, pixel centres land on pixel centres, so the filter has nothing to
    // mix. The 5x4 image covers columns 2 to 6 and rows 3 to 6, and both bounds are checked from
    // outside too.
    canvas.drawImage(source, {0, 0, 5, 4}, Affine::translation(2, 3));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool inside = x >= 2 && x < 7 && y >= 3 && y < 7;
            EXPECT_EQ(at(target, x, y), inside ? at(source, x - 2, y - 3) : kBackdrop)
                << x << "," << y;
        }
}

TEST_F(CanvasTest, TransparentPixelsLeaveTheDestinationUntouched) {
    Image source = filled(4, 4, {0, 0, 0, 0});
    // One opaque pixel among clear ones makes the draw do real work. Under the doubling transform
    // its filter footprint covers columns and rows 1 to 4, well away from the corners checked
    // below.
    put(source, 1, 1, {255, 255, 255, 255});
    const Image before = target;
    // A shift, a doubling and a quarter turn, so that the rule is tried with plain copying,
    // filtering and swapped axes.
    for (Affine m : {Affine::translation(1, 1), Affine::scaling(2, 2), Affine{0, 1, -1, 0, 5, 0}}) {
        target = before;
        canvas.drawImage(source, {0, 0, 4, 4}, m);
        Image clearOnly = before;
        // A wholly clear image must leave the buffer equal byte for byte, which also rules out
        // rounding changes from blending with zero alpha.
        Canvas(clearOnly).drawImage(filled(4, 4, {0, 0, 0, 0}), {0, 0, 4, 4}, m);
        EXPECT_EQ(clearOnly.pixels, before.pixels);
        // Away from the one opaque pixel (and its filter footprint) nothing changed.
        EXPECT_EQ(at(target, 7, 7), kBackdrop);
        EXPECT_EQ(at(target, 0, 7), kBackdrop);
    }
}

TEST_F(CanvasTest, ModulateMultipliesPremultipliedChannels) {
    // Expected values come from two steps. The source is multiplied by the modulate colour and by
    // its alpha, then blended as source + destination * (255 - alpha) / 255.
    struct Case {
        Px source;
        Modulate modulate;
        Px over; // destination before drawing
        Px expected;
    };
    // The third row: white tinted {255, 0, 128} at alpha 128 becomes {128, 0, 64, 128}, and white
    // beneath contributes 127 to each channel, giving {255, 127, 191, 255}. The fifth row shows
    // rounding to nearest: green is 50 * 51 / 255 = 10, and alpha is 128 * 51 / 255 = 25.6, stored
    // as 26.
    const Case cases[] = {
        {{255, 255, 255, 255}, {255, 0, 128, 255}, {0, 0, 0, 255}, {255, 0, 128, 255}},
        {{255, 255, 255, 255}, {255, 0, 128, 128}, {0, 0, 0, 0}, {128, 0, 64, 128}},
        {{255, 255, 255, 255}, {255, 0, 128, 128}, {255, 255, 255, 255}, {255, 127, 191, 255}},
        {{100, 50, 0, 128}, {255, 255, 255, 255}, {0, 0, 0, 0}, {100, 50, 0, 128}},
        {{100, 50, 0, 128}, {0, 255, 255, 51}, {0, 0, 0, 0}, {0, 10, 0, 26}},
        {{100, 50, 0, 128}, {255, 255, 255, 0}, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {{0, 0, 0, 0}, {255, 255, 255, 255}, {1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        Image one = filled(1, 1, c.over);
        // A single pixel under the identity keeps filtering and placement out of the result,
        // leaving only modulation and blending.
        Canvas(one).drawImage(filled(1, 1, c.source), {0, 0, 1, 1}, Affine::identity(), c.modulate);
        EXPECT_EQ(at(one, 0, 0), c.expected) << int(c.modulate.r) << " " << int(c.modulate.g) << " "
                                             << int(c.modulate.b) << " " << int(c.modulate.a);
    }
}

TEST_F(CanvasTest, QuarterTurnLandsOnTheRotatedPixels) {
    // Clockwise on screen (y down): source x runs down the canvas, source y runs left.
    Image source = pattern(3, 2);
    // The transform gives x' = 4 - y and y' = x + 1. The centre of source pixel (0, 0) goes from
    // (0.5, 0.5) to (3.5, 1.5), which is canvas pixel (3, 1).
    canvas.drawImage(source, {0, 0, 3, 2}, Affine{0, 1, -1, 0, 4, 1});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool inside = x >= 2 && x < 4 && y >= 1 && y < 4;
            // The inverse of the turn, in whole pixels: canvas (3, 1) reads source (0, 0), and
            // canvas (2, 3) reads source (2, 1), the opposite corner.
            Px expected = inside ? at(source, y - 1, 3 - x) : kBackdrop;
            EXPECT_EQ(at(target, x, y), expected) << x << "," << y;
        }
}

TEST_F(CanvasTest, HalfTurnMirrorsBothAxes) {
    Image source = pattern(4, 3);
    // Here x' = 6 - x and y' = 5 - y, so source pixel (0, 0) lands on (5, 4) and the image fills
    // columns 2 to 5 and rows 2 to 4. The two backdrop checks after the loop sit just beyond its
    // left and right edges.
    canvas.drawImage(source, {0, 0, 4, 3}, Affine{-1, 0, 0, -1, 6, 5});
    for (int y = 2; y < 5; ++y)
        for (int x = 2; x < 6; ++x)
            EXPECT_EQ(at(target, x, y), at(source, 5 - x, 4 - y)) << x << "," << y;
    EXPECT_EQ(at(target, 1, 2), kBackdrop);
    EXPECT_EQ(at(target, 6, 4), kBackdrop);
}

TEST_F(CanvasTest, DoubleScaleFiltersBetweenSourcePixels) {
    Image source(2, 1);
    put(source, 0, 0, {200, 0, 0, 255});
    put(source, 1, 0, {0, 200, 0, 255});
    // Column 2 has its centre at 2.5, which maps to source x 0.75. That is a quarter of the way
    // from the first pixel's centre to the second's, so the mix is 200 * 0.75 = 150 red and 200 *
    // 0.25 = 50 green.
    canvas.drawImage(source, {0, 0, 2, 1}, Affine{2, 0, 0, 2, 1, 2});
    // Columns 1..4 cover source x in steps of 1/2; the outer ones clamp to the edge pixels.
    const Px expected[] = {
        {200, 0, 0, 255}, {150, 50, 0, 255}, {50, 150, 0, 255}, {0, 200, 0, 255}};
    // The source is one row high, so both canvas rows clamp to it vertically and must come out the
    // same.
    for (int y : {2, 3}) {
        for (int x = 1; x < 5; ++x)
            EXPECT_EQ(at(target, x, y), expected[x - 1]) << x << "," << y;
        EXPECT_EQ(at(target, 0, y), kBackdrop);
        EXPECT_EQ(at(target, 5, y), kBackdrop);
    }
    EXPECT_EQ(at(target, 2, 1), kBackdrop);
    EXPECT_EQ(at(target, 2, 4), kBackdrop);
}

// The rule every drawImage path follows, in plain double precision: a pixel is drawn when its
// centre maps inside the source rectangle, with the bilinear mix of the nearest source pixels
// (clamped to the rectangle's edge pixels).
TEST_F(CanvasTest, EveryPathMatchesTheReferenceFilter) {
    Image source = pattern(7, 5);
    // The frame is smaller than the image on all four sides, so clamping to the image instead of
    // the frame would bring in different pixels.
    const PixelRect rect{1, 1, 5, 3}; // a frame inside a larger image
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    const Affine cases[] = {
        Affine{1.5f, 0, 0, 1.25f, 0.3f, 0.7f},                    // scaled
        Affine{-0.8f, 0, 0, 1.3f, 6.2f, 1},                       // mirrored and squeezed
        Affine{1, 0, 0, 1, 1.5f, 2.25f},                          // fractional placement
        Affine{1.2f * c, 1.2f * s, -1.2f * s, 1.2f * c, 4, 0.5f}, // rotated
    };
    for (const Affine& m : cases) {
        // A new image is expected to start fully transparent: pixels outside the drawn area are
        // compared with zeros below.
        Image out(8, 8);
        Canvas(out).drawImage(source, rect, m);
        const Affine inv = m.inverse();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Canvas pixel centres are taken back to source coordinates relative to the frame,
                // not to the image. For the placement at (1.5, 2.25), pixel (2, 3) has its centre
                // at (2.5, 3.5) and maps to (1, 1.25).
                double sx = inv.a * (x + 0.5) + inv.c * (y + 0.5) + inv.tx;
                double sy = inv.b * (x + 0.5) + inv.d * (y + 0.5) + inv.ty;
                auto nearEdge = [](double v, double size) {
                    return std::fabs(v) < 1e-3 || std::fabs(v - size) < 1e-3;
                };
                // Within a thousandth of an edge, float and double rounding can disagree on
                // whether the pixel is drawn at all, so either answer is accepted there.
                if (nearEdge(sx, rect.width) || nearEdge(sy, rect.height))
                    continue;
                Px got = at(out, x, y);
                // Half-open on both axes: the left and top edges belong to the frame, the right
                // and bottom ones do not, so frames placed side by side do not both draw a pixel.
                if (sx < 0 || sx >= rect.width || sy < 0 || sy >= rect.height) {
                    EXPECT_EQ(got, (Px{0, 0, 0, 0})) << x << "," << y;
                    continue;
                }
                // Subtracting half a pixel makes source centres whole numbers, so the floor is the
                // nearer centre to the left or above and the remainder is the weight of the next
                // one. A source x of 1 gives u = 0.5: columns 0 and 1, half each. The floor
                // matters for u below 0, where a plain cast would round towards zero.
                double u = sx - 0.5, v = sy - 0.5;
                int ix = static_cast<int>(std::floor(u)), iy = static_cast<int>(std::floor(v));
                double fx = u - ix, fy = v - iy;
                auto pick = [&](int px, int py, int ch) {
                    // Clamp first, then offset: the limits are frame coordinates, and `rect.x`
                    // moves the result to image coordinates. The other order would clamp against
                    // the wrong range.
                    px = std::clamp(px, 0, rect.width - 1) + rect.x;
                    py = std::clamp(py, 0, rect.height - 1) + rect.y;
                    return double(at(source, px, py)[ch]);
                };
                for (int ch = 0; ch < 4; ++ch) {
                    double expected =
                        (pick(ix, iy, ch) * (1 - fx) + pick(ix + 1, iy, ch) * fx) * (1 - fy) +
                        (pick(ix, iy + 1, ch) * (1 - fx) + pick(ix + 1, iy + 1, ch) * fx) * fy;
                    // The tolerance of 2 levels leaves room for rounded weights and intermediate
                    // results in the drawing code.
                    EXPECT_NEAR(got[ch], expected, 2) << x << "," << y << " channel " << ch;
                }
            }
    }
}

TEST_F(CanvasTest, FilteringStaysInsideTheSourceRectangle) {
    // An atlas: the frame on the right must never pick up its neighbour on the left.
    Image atlas(4, 2);
    for (int y = 0; y < 2; ++y) {
        put(atlas, 0, y, {255, 0, 0, 255});
        put(atlas, 1, y, {255, 0, 0, 255});
        put(atlas, 2, y, {0, 0, 255, 255});
        put(atlas, 3, y, {0, 0, 255, 255});
    }
    // A stretch and a turn combined with scaling. Both put filter samples on the border between
    // red and blue, where the weights would reach the neighbour.
    for (Affine m : {Affine{3.5f, 0, 0, 3, 0.25f, 0.5f}, Affine{2, 1, -1, 2, 3, 0}}) {
        target = filled(8, 8, {0, 0, 0, 0});
        canvas.drawImage(atlas, {2, 0, 2, 2}, m);
        int drawn = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                Px p = at(target, x, y);
                // The frame is pure blue and the canvas starts clear, so any red at all must have
                // come from the neighbouring frame.
                EXPECT_EQ(p[0], 0) << x << "," << y;
                drawn += p[3] != 0;
            }
        // Guards against passing with nothing drawn. The turned frame has the smaller area, 4 * 5
        // = 20 canvas pixels, still well above the limit.
        EXPECT_GT(drawn, 8);
    }
}

TEST_F(CanvasTest, SourceRectanglePastTheImageDrawsOnlyItsInsidePart) {
    Image source = pattern(2, 2);
    // Only source pixel (1, 1) exists within the requested 4x4 rectangle. The rectangle's own
    // corner still maps to (3, 3), so cutting it to the image must not move what remains.
    canvas.drawImage(source, {1, 1, 4, 4}, Affine::translation(3, 3));
    EXPECT_EQ(at(target, 3, 3), at(source, 1, 1));
    EXPECT_EQ(at(target, 4, 3), kBackdrop);
    EXPECT_EQ(at(target, 3, 4), kBackdrop);
}

TEST_F(CanvasTest, DegenerateTransformsDrawNothing) {
    const Image before = target;
    Image source = pattern(2, 2);
    // Two transforms have a zero determinant and two hold values that are not finite. The last can
    // be inverted, but shrinks the image to about 2e-9 of a pixel, which covers no pixel centre.
    for (Affine m : {Affine::scaling(0, 1), Affine{1, 1, 1, 1, 0, 0}, Affine{NAN, 0, 0, 1, 0, 0},
                     Affine{1, 0, 0, 1, INFINITY, 0}, Affine::scaling(1e-9f, 1e-9f)}) {
        canvas.drawImage(source, {0, 0, 2, 2}, m);
        canvas.fillRect({2, 2}, m, {255, 255, 255, 255});
    }
    canvas.drawImage(Image(), {0, 0, 2, 2}, Affine::identity());
    EXPECT_EQ(target.pixels, before.pixels);
}

// Any transform and any source rectangle, however wild, stays inside both images (the sanitizer
// build turns a stray access into a failure) and inside the clip.
TEST_F(CanvasTest, WildTransformsStayInBounds) {
    // A fixed seed repeats the same cases on each run with the same standard library, so the case
    // number in a failure can be found again. Adding or moving a draw from `random` changes the
    // cases after it.
    std::mt19937 random(7);
    auto any = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(random);
    };
    auto anyInt = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    Image source = pattern(9, 7);
    const Image before = target;
    int changed = 0;
    for (int i = 0; i < 3000; ++i) {
        // Scales run from 0.0001 to 1000, evenly by order of magnitude, so tiny and huge ones come
        // up as often as ordinary ones.
        const float scale = std::pow(10.0f, any(-4, 3));
        const float angle = any(0, 6.3f);
        Affine m{scale * std::cos(angle),
                 scale * std::sin(angle) * any(0.5f, 2),
                 -scale * std::sin(angle),
                 scale * std::cos(angle),
                 any(-40, 40),
                 any(-40, 40)};
        if (i % 3 == 0)
            m.b = m.c = 0; // axis-aligned paths
        // Applied last, so it replaces the axis-aligned change for multiples of 21. Whole-pixel
        // moves are set up explicitly because random floats would hardly ever produce one.
        if (i % 7 == 0)
            m = Affine::translation(float(anyInt(-12, 12)), float(anyInt(-12, 12)));
        // Origins may be negative or past the 9x7 image, and sizes may be zero or negative.
        PixelRect src{anyInt(-5, 10), anyInt(-5, 8), anyInt(-2, 14), anyInt(-2, 12)};
        target = before;
        canvas.setClip({2, 1, 5, 6});
        canvas.drawImage(source, src, m, {200, 100, 50, uint8_t(anyInt(0, 255))});
        canvas.drawImage(source, src, m);
        canvas.fillRect({any(-2, 20), any(-2, 20)}, m, {255, 255, 255, 128});
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                bool outsideClip = x < 2 || x >= 7 || y < 1 || y >= 7;
                if (outsideClip) {
                    // A fatal assertion, so the first bad case ends the test instead of flooding
                    // the log with thousands of failures.
                    ASSERT_EQ(at(target, x, y), kBackdrop) << "case " << i;
                }
            }
        changed += target.pixels != before.pixels;
    }
    EXPECT_GT(changed, 300); // a good share of the cases do reach the canvas
    canvas.resetClip();
}

TEST_F(CanvasTest, MalformedImagesAreIgnored) {
    Image broken; // claims a size its pixel buffer does not have
    broken.width = 8;
    broken.height = 8;
    // An 8x8 image needs 256 bytes and this one has 10, so trusting width and height would run
    // past the buffer.
    broken.pixels.resize(10);
    const Image before = target;
    canvas.drawImage(broken, {0, 0, 8, 8}, Affine::identity());
    Ptr<Texture> brokenTexture = Texture::create(broken); // has no map of clear tiles
    // The same broken pixels are offered to a plain copy, a scaled draw and a quarter turn,
    // because a check on one way of drawing does not cover the others.
    for (const Affine& m :
         {Affine::identity(), Affine::scaling(1.5f, 1.5f), Affine{0, 1, -1, 0, 8, 0}})
        canvas.drawImage(*brokenTexture, {0, 0, 8, 8}, m);
    drawRadialWipe(canvas, broken, 0, 0.5f);
    EXPECT_EQ(target.pixels, before.pixels);

    // The same image as a destination. Its clip is expected to be empty, which leaves the clear
    // and draws that follow no pixel to write.
    Canvas onBroken(broken);
    EXPECT_TRUE(onBroken.clip().empty());
    onBroken.clear({255, 255, 255, 255});
    onBroken.drawImage(target, {0, 0, 8, 8}, Affine::identity());
    onBroken.fillRect({8, 8}, Affine::identity(), {255, 255, 255, 255});
    // `resize` filled the ten bytes with zeros, and they must still be zeros, with the vector's
    // length unchanged.
    EXPECT_EQ(broken.pixels, std::vector<uint8_t>(10, 0));
}

TEST_F(CanvasTest, ClipLimitsEveryDraw) {
    canvas.setClip({2, 3, 3, 2});
    canvas.drawImage(filled(8, 8, {255, 255, 255, 255}), {0, 0, 8, 8}, Affine::identity());
    canvas.fillRect({8, 8}, Affine::identity(), {255, 255, 255, 255});
    canvas.clear({0, 0, 0, 0});
    // The turn maps the 8x8 image onto the whole canvas. Being opaque and drawn last, it decides
    // the colour inside the clip, while the backdrop outside shows a leak from any of the four
    // operations.
    canvas.drawImage(filled(8, 8, {255, 0, 0, 255}), {0, 0, 8, 8}, Affine{0, 1, -1, 0, 8, 0});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool inside = x >= 2 && x < 5 && y >= 3 && y < 5;
            EXPECT_EQ(at(target, x, y), (inside ? Px{255, 0, 0, 255} : kBackdrop)) << x << "," << y;
        }
    canvas.setClip({-5, 6, 100, 100});
    // The clip is cut to the canvas: columns -5 to 95 become 0 to 8, and rows 6 to 106 become 6 to
    // 8.
    EXPECT_EQ(canvas.clip(), (PixelRect{0, 6, 8, 2}));
    canvas.resetClip();
    EXPECT_EQ(canvas.clip(), (PixelRect{0, 0, 8, 8}));
}

TEST_F(CanvasTest, HalfOpaqueFillBlendsOnce) {
    target = filled(8, 8, {0, 0, 200, 255});
    // Two fills meeting at a half-pixel edge: every pixel is covered by exactly one of them.
    canvas.fillRect({2.5f, 8}, Affine::translation(1, 0), {255, 255, 255, 128});
    // The shared edge at 3.5 runs through the centre of column 3, so this is the case where a
    // pixel could be filled twice or missed.
    canvas.fillRect({3.5f, 8}, Affine::translation(3.5f, 0), {255, 255, 255, 128});
    for (int x = 0; x < 8; ++x) {
        bool covered = x >= 1 && x < 7;
        // One blend of white at alpha 128 gives 128 + 0 in red and 128 + 200 * 127 / 255 = 228 in
        // blue. A second blend would raise red to about 192, and a gap would leave it 0.
        EXPECT_EQ(at(target, x, 4), (covered ? Px{128, 128, 228, 255} : Px{0, 0, 200, 255})) << x;
    }
}

TEST_F(CanvasTest, RotatedFillCoversTheDiamond) {
    target = filled(8, 8, {0, 0, 0, 0});
    // A 45 degree square around the canvas centre: its corners' pixels stay clear.
    const float s = 0.70710678f;
    // The translation puts the square's middle, (2, 2), on (4, 4). Its corners then reach 2 *
    // sqrt(2), about 2.83 pixels, from there along the axes.
    canvas.fillRect({4, 4}, Affine{s, s, -s, s, 4, 4 - 4 * s}, {255, 255, 255, 255});
    EXPECT_EQ(at(target, 4, 4), (Px{255, 255, 255, 255}));
    EXPECT_EQ(at(target, 3, 3), (Px{255, 255, 255, 255}));
    // Pixel (5, 1) is the telling one: its centre lies inside the diamond's bounding box but
    // outside the diamond, as 1.5 + 2.5 = 4 exceeds 2.83.
    for (auto [x, y] : {std::pair{0, 0}, {7, 0}, {0, 7}, {7, 7}, {5, 1}})
        EXPECT_EQ(at(target, x, y), (Px{0, 0, 0, 0})) << x << "," << y;
}

TEST_F(CanvasTest, ClearPremultipliesAndOverwrites) {
    canvas.clear({255, 100, 0, 51});
    // Colour is scaled by alpha, so green is 100 * 51 / 255 = 20. Alpha drops from the backdrop's
    // 255 to 51, which shows that the clear replaces pixels and does not blend.
    EXPECT_EQ(at(target, 0, 0), (Px{51, 20, 0, 51}));
    EXPECT_EQ(at(target, 7, 7), (Px{51, 20, 0, 51}));
}

// A lazy clear leaves the bytes of a clear done at once, whatever follows it: dropped only under
// an opaque fill of its whole area, done before anything else.
TEST_F(CanvasTest, LazyClearLeavesTheBytesOfAClear) {
    const Image source = pattern(5, 4);
    // A texture whose upper tiles are clear and whose lower ones are half transparent: the draws
    // that finish the clear row by row skip its clear tiles and blend over the clear's colour.
    Image sheet = pattern(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (y < 8)
                put(sheet, x, y, {0, 0, 0, 0});
            else if (x % 3 == 0)
                put(sheet, x, y, {40, 30, 20, 128});
    Ptr<Texture> texture = Texture::create(sheet);
    const Modulate tint{200, 150, 100, 180};
    // `then` runs on two canvases, one cleared at once and one lazily, so it must do the same
    // thing on both calls. `name` identifies the case in a failure.
    struct Case {
        const char* name;
        std::function<void(Canvas&)> then;
    };
    const Case cases[] = {
        {"nothing", [](Canvas&) {}},
        {"opaque fill over all",
         [](Canvas& c) {
             c.fillRect({8, 8}, Affine::identity(), {9, 8, 7, 255});
         }},
        {"opaque fill over all, y up",
         [](Canvas& c) {
             // Covers the same area as the case before, but with a negative vertical scale, so the
             // covered rows come from a mirrored rectangle.
             c.fillRect({8, 8}, Affine{1, 0, 0, -1, 0, 8}, {9, 8, 7, 255});
         }},
        {"opaque fill over part",
         [](Canvas& c) {
             c.fillRect({5, 8}, Affine::identity(), {9, 8, 7, 255});
         }},
        {"opaque fill in the middle",
         [](Canvas& c) {
             // Fills columns 2 to 4 and rows 3 to 4, strictly inside both clips used below, so
             // cleared pixels must remain on all four sides.
             c.fillRect({3, 2}, Affine::translation(2, 3), {9, 8, 7, 255});
         }},
        {"opaque fill over the right and lower edges",
         [](Canvas& c) {
             c.fillRect({9, 9}, Affine::translation(3, 4), {9, 8, 7, 255});
         }},
        {"opaque fill outside the clear",
         [](Canvas& c) {
             c.fillRect({1, 1}, Affine::identity(), {9, 8, 7, 255});
         }},
        {"opaque fill then an image over it",
         [&](Canvas& c) {
             c.fillRect({4, 8}, Affine::translation(1, 0), {9, 8, 7, 255});
             c.drawImage(source, {0, 0, 5, 4}, Affine{1.5f, 0, 0, 1.5f, 1, 1});
         }},
        {"translucent fill over all",
         [](Canvas& c) {
             c.fillRect({8, 8}, Affine::identity(), {9, 8, 7, 100});
         }},
        {"turned opaque fill",
         [](Canvas& c) {
             // Although turned, this rectangle covers the whole canvas: the four canvas corners
             // map to points between 1.6 and 15.2 in a square of side 20.
             c.fillRect({20, 20}, Affine{0.8f, 0.6f, -0.6f, 0.8f, 4, -8}, {9, 8, 7, 255});
         }},
        {"image",
         [&](Canvas& c) {
             c.drawImage(source, {0, 0, 5, 4}, Affine{1.5f, 0, 0, 1.5f, 1, 1});
         }},
        {"image on whole pixels",
         [&](Canvas& c) {
             c.drawImage(source, {0, 0, 5, 4}, Affine::translation(2, 3));
         }},
        {"tinted texture on whole pixels, its clear tiles skipped",
         [&](Canvas& c) {
             // Canvas row y shows texture row y + 6, so the top two rows fall on the clear half
             // and must still receive the clear's colour.
             c.drawImage(*texture, {0, 0, 16, 16}, Affine::translation(-5, -6), tint);
         }},
        {"texture turned by 180 degrees, float noise and all",
         [&](Canvas& c) {
             c.drawImage(*texture, {0, 0, 16, 16}, Affine{-1, -8.7e-8f, 8.7e-8f, -1, 12, 13});
         }},
        {"texture turned by a quarter",
         [&](Canvas& c) {
             c.drawImage(*texture, {0, 0, 16, 16}, Affine{0, 1, -1, 0, 13, -5}, tint);
         }},
        {"texture scaled",
         [&](Canvas& c) {
             c.drawImage(*texture, {0, 0, 16, 16}, Affine{0.75f, 0, 0, 0.6f, -1, -2});
         }},
        {"two images, the second over the first",
         [&](Canvas& c) {
             // The two draws overlap, so the clear must be finished under the first and not
             // applied again under the second, which would wipe out the first image.
             c.drawImage(source, {0, 0, 5, 4}, Affine::translation(1, 1));
             c.drawImage(*texture, {0, 0, 16, 16}, Affine::translation(-6, -7), tint);
         }},
        {"image reaching past the clear's area",
         [&](Canvas& c) {
             // Widening the clip after the clear must not widen the clear. With the smaller clip,
             // the image also reaches row 1 and column 0, where it lies over the backdrop.
             c.resetClip();
             c.drawImage(source, {0, 0, 5, 4}, Affine::translation(0, 1));
         }},
        {"second lazy clear",
         [](Canvas& c) {
             // The new area lies inside the first in both clips, so the first colour has to
             // survive around it.
             c.setClip({2, 2, 3, 3});
             c.clearLazily({1, 2, 3, 255});
         }},
        {"clear",
         [](Canvas& c) {
             c.clear({1, 2, 3, 40});
         }},
    };
    // The second clip leaves a border the clear must not touch, so a clear applied to the whole
    // image would show.
    for (const Case& c : cases)
        for (PixelRect clip : {PixelRect{0, 0, 8, 8}, PixelRect{1, 2, 5, 4}}) {
            // Both images start from the same backdrop, so a clear that was forgotten leaves
            // backdrop bytes behind and fails the comparison.
            Image expected = filled(8, 8, kBackdrop), got = expected;
            {
                Canvas now(expected);
                now.setClip(clip);
                now.clear({200, 100, 50, 255});
                c.then(now);
            }
            {
                Canvas lazy(got);
                lazy.setClip(clip);
                lazy.clearLazily({200, 100, 50, 255});
                c.then(lazy);
                // Asking for the target finishes the clear.
                EXPECT_EQ(lazy.target().pixels, expected.pixels) << c.name;
            }
            // Checked again once the canvas is gone, so its destruction must not change the
            // finished pixels.
            EXPECT_EQ(got.pixels, expected.pixels) << c.name;
        }
}

} // namespace
} // namespace engine
