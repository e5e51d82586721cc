// The rasteriser on the workloads the game produces: a full 960 x 640 frame of UI sprites, and
// the per-touch pixel test that draws one sprite into an offscreen canvas and reads it back.

#include "engine/render/Canvas.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <filesystem>

namespace {

using namespace engine;

// A round sprite: opaque inside, anti-aliased rim, clear corners (premultiplied).
Image roundSprite(int size) {
    Image image(size, size);
    const float r = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            float cover = std::clamp(r - d, 0.0f, 1.0f);
            uint8_t a = static_cast<uint8_t>(cover * 255 + 0.5f);
            uint8_t* p = image.row(y) + x * 4;
            p[0] = static_cast<uint8_t>(a * (x % 256) / 255);
            p[1] = static_cast<uint8_t>(a * 0.6f);
            p[2] = static_cast<uint8_t>(a * (y % 256) / 255);
            p[3] = a;
        }
    return image;
}

Affine rotationAbout(float degrees, float cx, float cy, float half) {
    float t = degrees * 3.14159265f / 180, c = std::cos(t), s = std::sin(t);
    // Rotate the sprite about its own centre, then place that centre at (cx, cy).
    return Affine{1, 0, 0, 1, cx, cy} * Affine{c, s, -s, c, 0, 0} *
           Affine::translation(-half, -half);
}

void drawFrame(Canvas& canvas, const Image& sprite, float scale) {
    canvas.clear({30, 30, 40, 255});
    for (int i = 0; i < 20; ++i) {
        float x = static_cast<float>((i % 8) * 115 + 10),
              y = static_cast<float>((i / 8) * 150 + 20);
        canvas.drawImage(sprite, {0, 0, 100, 100},
                         Affine{scale, 0, 0, scale, x * scale, y * scale});
    }
    for (int i = 0; i < 5; ++i)
        canvas.drawImage(sprite, {0, 0, 100, 100},
                         Affine::scaling(scale, scale) *
                             rotationAbout(15.0f + i * 30, 120.0f + i * 170, 520, 50));
    canvas.fillRect({960, 640}, Affine::scaling(scale, scale), {0, 0, 0, 128});
}

void BM_Frame960x640(benchmark::State& state) {
    Image frame(960, 640);
    Canvas canvas(frame);
    Image sprite = roundSprite(100);
    for (auto _ : state) {
        drawFrame(canvas, sprite, 1);
        benchmark::DoNotOptimize(frame.pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Frame960x640)->Unit(benchmark::kMicrosecond);

// The same frame on a 1440 x 960 window: every draw goes through the scaled paths.
void BM_Frame960x640AtScale1_5(benchmark::State& state) {
    Image frame(1440, 960);
    Canvas canvas(frame);
    Image sprite = roundSprite(100);
    for (auto _ : state) {
        drawFrame(canvas, sprite, 1.5f);
        benchmark::DoNotOptimize(frame.pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Frame960x640AtScale1_5)->Unit(benchmark::kMicrosecond);

// The frame's parts on their own, to see where its time goes.
void BM_Part(benchmark::State& state) {
    Image frame(960, 640);
    Canvas canvas(frame);
    canvas.clear({30, 30, 40, 255});
    Image sprite = roundSprite(100);
    const int part = static_cast<int>(state.range(0));
    for (auto _ : state) {
        if (part == 0)
            canvas.clear({30, 30, 40, 255});
        for (int i = 0; part == 1 && i < 20; ++i)
            canvas.drawImage(
                sprite, {0, 0, 100, 100},
                Affine::translation(float((i % 8) * 115 + 10), float((i / 8) * 150 + 20)));
        for (int i = 0; part == 2 && i < 5; ++i)
            canvas.drawImage(sprite, {0, 0, 100, 100},
                             rotationAbout(15.0f + i * 30, 120.0f + i * 170, 520, 50));
        if (part == 3)
            canvas.fillRect({960, 640}, Affine::identity(), {0, 0, 0, 128});
        for (int i = 0; part == 4 && i < 20; ++i) // as on a 1280 x 720 window
            canvas.drawImage(
                sprite, {0, 0, 100, 100},
                Affine{1.125f, 0, 0, 1.125f, float((i % 8) * 115 + 10), float((i / 8) * 150 + 20)});
        for (int i = 0; part == 5 && i < 20; ++i) // tinted and faded
            canvas.drawImage(
                sprite, {0, 0, 100, 100},
                Affine::translation(float((i % 8) * 115 + 10), float((i / 8) * 150 + 20)),
                {255, 200, 100, 180});
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Part)
    ->ArgName("clear/20sprites/5rotated/halfFill/20scaled/20tinted")
    ->DenseRange(0, 5)
    ->Unit(benchmark::kMicrosecond);

// A figure's piece: a 380 x 380 frame, clear but for a flat, anti-aliased sector in one
// quarter (about a tenth of the frame), premultiplied.
Image sparsePiece() {
    const int size = 380;
    Image image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = x + 0.5f - size / 2.0f, dy = size / 2.0f - (y + 0.5f);
            const float r = std::hypot(dx, dy);
            float cover = std::clamp(185 - r, 0.0f, 1.0f) * std::clamp(dx, 0.0f, 1.0f) *
                          std::clamp(dy - dx * 0.6f, 0.0f, 1.0f);
            const uint8_t a = static_cast<uint8_t>(cover * 255 + 0.5f);
            uint8_t* p = image.row(y) + x * 4;
            p[0] = p[1] = p[2] = p[3] = a;
        }
    return image;
}

// One piece turned about the frame's centre: 90 degrees is a pixel permutation, 60 filters;
// at scale 1.5 (a 1440 x 960 window) both filter. Drawn from a texture, whose clear tiles are
// known, and from a plain image, where they are not.
void BM_RotatedSparsePiece(benchmark::State& state) {
    Image frame(1440, 960);
    Canvas canvas(frame);
    canvas.clear({30, 30, 40, 255});
    const float degrees = static_cast<float>(state.range(0));
    const bool fromTexture = state.range(1) != 0;
    const float scale = static_cast<float>(state.range(2)) / 100;
    Ptr<Texture> texture = Texture::create(sparsePiece());
    const Image plain = texture->image();
    const Image& image = fromTexture ? texture->image() : plain;
    const Affine m = Affine::scaling(scale, scale) * rotationAbout(degrees, 480, 320, 190);
    for (auto _ : state) {
        canvas.drawImage(image, {0, 0, 380, 380}, m, {255, 200, 100, 255});
        benchmark::ClobberMemory();
    }
    state.SetLabel(fromTexture ? "texture" : "plain image");
}
BENCHMARK(BM_RotatedSparsePiece)
    ->ArgNames({"degrees", "texture", "scale%"})
    ->ArgsProduct({{90, 60}, {1, 0}, {100, 150}})
    ->Unit(benchmark::kMicrosecond);

void BM_Offscreen400DrawAndReadBack(benchmark::State& state) {
    Image sprite = roundSprite(400);
    for (auto _ : state) {
        Image target(400, 400);
        Canvas canvas(target);
        canvas.drawImage(sprite, {0, 0, 400, 400},
                         Affine{1, 0, 0, -1, 0, 400} * Affine{1, 0, 0, -1, 0, 400});
        Image readBack = target; // what the read-back hands the game
        benchmark::DoNotOptimize(readBack.pixels[200 * 400 * 4 + 200 * 4 + 3]);
    }
}
BENCHMARK(BM_Offscreen400DrawAndReadBack)->Unit(benchmark::kMicrosecond);

void BM_RadialWipe960x640(benchmark::State& state) {
    Image frame(960, 640), outgoing(960, 640);
    std::fill(outgoing.pixels.begin(), outgoing.pixels.end(), 255);
    Canvas canvas(frame);
    float progress = 0;
    for (auto _ : state) {
        drawRadialWipe(canvas, outgoing, 0, progress);
        progress = progress > 0.95f ? 0 : progress + 0.05f;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RadialWipe960x640)->Unit(benchmark::kMicrosecond);

void BM_RenderLabel(benchmark::State& state) {
    const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::exists(path)) {
        state.SkipWithError("DejaVuSans.ttf is not installed");
        return;
    }
    auto font = Font::load(path);
    for (auto _ : state) {
        RenderedText text = renderText("Level 12  Score 34567\nBest 99999", *font, {},
                                       {.pixelSize = 32, .hAlign = HAlign::Center});
        benchmark::DoNotOptimize(text.image.pixels.data());
    }
}
BENCHMARK(BM_RenderLabel)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
