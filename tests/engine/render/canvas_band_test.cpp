// A canvas over a band of rows of a taller frame must put on those rows the very bytes a canvas
// over the whole frame puts there, whatever the draw (the outgoing scene of a transition is drawn
// so, a band at a time).

#include "engine/core/Ref.h"
#include "engine/render/Canvas.h"
#include "engine/render/Texture.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr int kWidth = 83, kHeight = 67;

// A piece as the game's sheet holds them: clear around a soft-edged blob of varied colour.
Image piece(int w, int h) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double d = std::hypot(x + 0.5 - w * 0.5, y + 0.5 - h * 0.45);
            const double cover = std::clamp(w * 0.4 - d, 0.0, 1.0);
            const auto a = static_cast<uint8_t>(cover * 255 + 0.5);
            uint8_t* p = image.row(y) + x * 4;
            p[0] = static_cast<uint8_t>(a * (x * 9 % 256) / 255);
            p[1] = static_cast<uint8_t>(a * (y * 5 % 256) / 255);
            p[2] = static_cast<uint8_t>(a / 3);
            p[3] = a;
        }
    return image;
}

Affine turned(float degrees, float scale, float x, float y, int w, int h) {
    const float t = degrees * 3.14159265358979f / 180, c = std::cos(t), s = std::sin(t);
    return Affine::translation(x, y) * Affine{c * scale, s * scale, -s * scale, c * scale, 0, 0} *
           Affine::translation(-w / 2.0f, -h / 2.0f);
}

class CanvasBand : public ::testing::Test {
protected:
    void TearDown() override { AutoreleasePool::drain(); }

    // Every kind of call a scene makes, each landing across several bands.
    void drawScene(Canvas& canvas) {
        canvas.clearLazily({0, 0, 0, 255});
        canvas.fillRect({70, 50}, Affine::translation(5, 9), {255, 255, 255, 255});
        canvas.fillRect({30, 20}, turned(33, 1, 50, 40, 30, 20), {20, 200, 90, 160});
        canvas.drawImage(*texture, {0, 0, 40, 36}, Affine::translation(3, 2));
        canvas.drawImage(*texture, {0, 0, 40, 36}, Affine::scaling(1.7f, 1.3f), {250, 90, 30, 255});
        canvas.drawImage(source, {2, 1, 36, 33},
                         Affine::translation(40.5f, 30.25f) * Affine::scaling(0.61f, 0.8f));
        canvas.drawImage(*texture, {0, 0, 40, 36}, turned(-21, 1.4f, 45, 33, 40, 36),
                         {120, 240, 160, 200});
        canvas.drawImagePart(*texture, {0, 0, 40, 36}, {6, 4, 28, 28},
                             turned(90, 1, 60, 50, 40, 36));
        canvas.setClip({10, 12, 50, 40}); // a node's own clip, within the band's
        canvas.drawImage(source, {0, 0, 40, 36}, turned(140, 2.1f, 30, 30, 40, 36));
        canvas.setClip({0, 0, 4, kHeight}); // a fitted scene's margin
        canvas.clear({9, 9, 9, 255});
    }

    Image source = piece(40, 36);
    Ptr<Texture> texture = Texture::create(source);
};

TEST_F(CanvasBand, EveryBandHeightGivesTheWholeFramesBytes) {
    Image whole(kWidth, kHeight);
    {
        Canvas canvas(whole);
        drawScene(canvas);
    }
    for (int bandRows : {1, 7, 16, 64, kHeight + 5}) {
        SCOPED_TRACE("bands of " + std::to_string(bandRows));
        Image assembled(kWidth, kHeight);
        for (int top = 0; top < kHeight; top += bandRows) {
            Image band(kWidth, bandRows);
            Canvas canvas(band, top, kHeight);
            ASSERT_EQ(canvas.height(), kHeight);
            drawScene(canvas);
            const int rows = std::min(bandRows, kHeight - top);
            std::memcpy(assembled.row(top), band.row(0),
                        static_cast<std::size_t>(rows) * kWidth * 4);
        }
        for (int y = 0; y < kHeight; ++y)
            ASSERT_EQ(std::memcmp(assembled.row(y), whole.row(y), kWidth * 4), 0) << "row " << y;
    }
}

TEST_F(CanvasBand, DrawsOnlyOnItsOwnRows) {
    Image band(kWidth, 10);
    std::vector<uint8_t> outside(kWidth * 4 * 10, 77);
    band.pixels = outside;
    {
        Canvas off(band, kHeight, kHeight); // below the frame: nothing to draw on
        EXPECT_TRUE(off.clip().empty());
        drawScene(off);
    }
    EXPECT_EQ(band.pixels, outside);
    Canvas last(band, kHeight - 4, kHeight); // holds 4 of the frame's rows, then spare ones
    EXPECT_EQ(last.clip(), (PixelRect{0, kHeight - 4, kWidth, 4}));
    last.setClip({0, 0, kWidth, kHeight});
    EXPECT_EQ(last.clip(), (PixelRect{0, kHeight - 4, kWidth, 4}));
    last.clear({1, 2, 3, 255});
    EXPECT_EQ(band.row(3)[0], 1);
    EXPECT_EQ(band.row(4)[0], 77); // past the frame's last row
}

} // namespace
} // namespace engine
