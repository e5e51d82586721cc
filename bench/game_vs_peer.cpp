// The game's frames drawn by our rasteriser and by two peers, pixman and cairo, side by side,
// interleaved in one run; each frame is held against the faster peer of the two.
//
// Each frame's display list is recorded from the scene graph as it draws (every clear, every
// sprite's source rectangle, canvas-from-source transform and tint, every colour fill). The
// engine replays it through Canvas; the peers composite the same list with bilinear filtering,
// on images prepared outside the timing the way a caller of those libraries would hold them:
// tint already applied, trimmed to their non-clear box, in their native pixel format. Each peer
// runs at its best for these draws (why each choice is its fastest: "The peers' side" below).
//
//   build/game_vs_peer [--rounds N] [--only NAME] [--engine-only] [--fills-only] [--save DIR]
//                      [--list] [--calls]
//
// --engine-only skips the peers (bench/check_guard.py counts the engine's instructions so).
// --fills-only leaves out every image draw on all sides: what is left, the clears and colour
// fills, is what writing the frame's pixels costs, the floor under each frame.
// --list prints each frame's display list (what a draw costs depends on its transform);
// --calls the engine's median time for each call of it instead of the pairs. Otherwise it
// prints, for each frame and size, the medians of the interleaved rounds (µs; ratios are the
// faster peer's time over the engine's):
//   pair <name> <W>x<H> engine <t> pixman <t> cairo <t> peer <faster> ratio <r>
//        | floor engine <fills only> peer <the faster peer's fills only>
//        | above <engine - floor> peer <peer - its floor> ratio <r> | memset <t>
// where memset is a plain memset of the frame's bytes into a buffer as cold as the targets (the
// physical limit of the floor), then for each size the sums over the 23 figures:
//   figures width <W> engine <sum> peer <sum> ratio <r> | above engine <sum> peer <sum> ratio <r>

#include "ChanllegeTypeScene.h"
#include "FigureBuilder.h"
#include "FigureCatalogue.h"
#include "GameFonts.h"
#include "HuemindResultScene.h"
#include "ShapeSprite.h"
#include "engine/app/Director.h"
#include "engine/assets/FileSystem.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/render/Canvas.h"
#include "engine/render/Texture.h"
#include "engine/scene/Label.h"
#include "figures.h"

#include <algorithm>
#include <cairo.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <pixman.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

// ---- Frames from the game ------------------------------------------------------------------

struct Frame {
    std::string name;
    int width, height;
    Ptr<Scene> scene; // keeps the recorded images alive
    std::vector<DrawCall> calls;
};

// Runs `frames` frames of game time, drawing each as the game loop does.
void play(Director& director, int frames) {
    Image scratch;
    for (int i = 0; i < frames; ++i) {
        director.advance(director.getAnimationInterval());
        director.render(scratch);
    }
}

// The running scene's display list, as the director draws a whole frame.
std::vector<DrawCall> record(Director& director) {
    Image frame(director.getFrameWidth(), director.getFrameHeight());
    Canvas canvas(frame);
    std::vector<DrawCall> calls;
    canvas.recordInto(&calls);
    canvas.clearLazily({0, 0, 0, 255});
    const float scale = director.getContentScale();
    DrawContext context{canvas, Affine{scale, 0, 0, -scale, 0, static_cast<float>(frame.height)}};
    director.getRunningScene()->visit(context, Affine::identity());
    return calls;
}

void start(Director& director, Scene* scene, int width, int height) {
    director.reset();
    director.setFrameSize(width, height);
    director.setDesignResolutionSize(960, 640, ResolutionPolicy::FixedHeight);
    director.runWithScene(scene);
}

// The frames named `only` (all when empty) at one size.
std::vector<Frame> gameFrames(int width, int height, const std::string& only) {
    Director& director = Director::instance();
    std::vector<Frame> frames;
    auto wanted = [&](const std::string& name) { return only.empty() || only == name; };
    auto keep = [&](std::string name, Scene* scene) {
        if (wanted(name))
            frames.push_back({std::move(name), width, height, scene, record(director)});
    };
    for (const FigureDef* definition : allFigures()) {
        const FigureDef& def = *definition;
        if (!wanted(def.id))
            continue;
        Scene* scene = Scene::create();
        start(director, scene, width, height);
        const Size visible = director.getVisibleSize();
        if (ShapeContainer* figure =
                buildFigure(def, {visible.width / 2, visible.height / 2}, figures::plainPiece))
            scene->addChild(figure);
        keep(def.id, scene);
    }
    if (!wanted("challenge") && !wanted("challenge_dialog") && !wanted("result")) {
        director.reset();
        return frames;
    }
    // The challenge while playing: figure, colour picker, timer bar, buttons; then with a dialog.
    ChanllegeTypeScene* challenge = ChanllegeTypeScene::create();
    start(director, challenge, width, height);
    play(director, 6 * 60); // past the countdown
    keep("challenge", challenge);
    challenge->showPromptPopupDlg();
    play(director, 60);
    keep("challenge_dialog", challenge);
    HuemindResultScene* result = HuemindResultScene::create();
    start(director, result, width, height);
    play(director, 60);
    keep("result", result);
    director.reset();
    return frames;
}

void printDisplayList(const Frame& f) {
    static const char* const kinds[] = {"clear", "lazy-clear", "image", "fill"};
    std::printf("frame %s %dx%d\n", f.name.c_str(), f.width, f.height);
    for (const DrawCall& c : f.calls) {
        const Affine& m = c.transform;
        std::printf("  %-10s clip %d,%d %dx%d", kinds[static_cast<int>(c.kind)], c.clip.x, c.clip.y,
                    c.clip.width, c.clip.height);
        if (c.kind == DrawCall::Kind::Image)
            std::printf(" src %d,%d %dx%d of %dx%d", c.src.x, c.src.y, c.src.width, c.src.height,
                        c.image->width, c.image->height);
        if (c.kind == DrawCall::Kind::Image && !c.part.empty())
            std::printf(" part %d,%d %dx%d", c.part.x, c.part.y, c.part.width, c.part.height);
        if (c.kind == DrawCall::Kind::Fill)
            std::printf(" size %gx%g colour %d,%d,%d,%d", c.size.width, c.size.height, c.color.r,
                        c.color.g, c.color.b, c.color.a);
        if (c.kind != DrawCall::Kind::Clear && c.kind != DrawCall::Kind::LazyClear)
            std::printf(" map %.6g %.6g %.6g %.6g %.6g %.6g", m.a, m.b, m.c, m.d, m.tx, m.ty);
        if (c.kind == DrawCall::Kind::Image)
            std::printf(" tint %d,%d,%d,%d", c.modulate.r, c.modulate.g, c.modulate.b,
                        c.modulate.a);
        std::printf("\n");
    }
}

// ---- The engine's side ---------------------------------------------------------------------

// `fillsOnly` leaves out the image draws; `spent`, when given, gathers each call's time in
// microseconds (a lazy clear's lands on the call that finishes it).
void drawWithEngine(const std::vector<DrawCall>& calls, Image& target, bool fillsOnly,
                    std::vector<std::vector<double>>* spent = nullptr) {
    Canvas canvas(target);
    if (spent)
        spent->resize(calls.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const DrawCall& c = calls[i];
        const auto t0 = std::chrono::steady_clock::now();
        canvas.setClip(c.clip);
        switch (c.kind) {
        case DrawCall::Kind::Clear:
            canvas.clear(c.color);
            break;
        case DrawCall::Kind::LazyClear:
            canvas.clearLazily(c.color);
            break;
        case DrawCall::Kind::Fill:
            canvas.fillRect(c.size, c.transform, c.color);
            break;
        case DrawCall::Kind::Image:
            if (fillsOnly)
                break;
            if (c.texture && !c.part.empty())
                canvas.drawImagePart(*c.texture, c.src, c.part, c.transform, c.modulate);
            else if (c.texture)
                canvas.drawImage(*c.texture, c.src, c.transform, c.modulate);
            else
                canvas.drawImage(*c.image, c.src, c.transform, c.modulate);
            break;
        }
        if (spent)
            (*spent)[i].push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                    .count());
    }
}

// ---- The peers' side ----------------------------------------------------------------------
//
// Both peers draw from the same prepared calls: sources tinted and trimmed once, outside the
// timing, and converted to the byte order both libraries composite fastest (premultiplied
// a8r8g8b8 / ARGB32, where their SIMD fills, blits and bilinear over-paths live; the engine's
// RGBA order would send pixman to its generic fetchers).
//
// pixman: PIXMAN_OP_SRC for clears and opaque fills (its plain fill), OVER otherwise; a bilinear
// filter, but a nearest one where the map takes pixel centres to pixel centres (a whole-pixel
// move, a quarter turn, a flip: the same pixels, and the blit and rotation paths); padding at the
// edges of axis-aligned draws as the engine clamps; turned draws cut into bands of rows to the
// image's extent, as a caller filling the turned rectangle would.
// cairo: an image surface in CAIRO_FORMAT_ARGB32, each source a surface pattern made once with
// its matrix; CAIRO_FILTER_BILINEAR (the engine's filter, and cheaper than GOOD/BEST, which add
// box filtering when shrinking), CAIRO_FILTER_NEAREST where the map is pixel-exact as above;
// CAIRO_OPERATOR_SOURCE for opaque fills and clears, OVER otherwise; axis-aligned draws as
// whole-pixel rectangles in device space (its box compositor), turned ones as the turned
// rectangle without antialiasing (the engine's pixel-centre rule, and its fastest polygon path).

struct PixmanImage {
    pixman_image_t* image = nullptr;
    explicit PixmanImage(pixman_image_t* i) : image(i) {}
    PixmanImage(PixmanImage&& o) noexcept : image(o.image) { o.image = nullptr; }
    PixmanImage(const PixmanImage&) = delete;
    ~PixmanImage() {
        if (image)
            pixman_image_unref(image);
    }
};

struct CairoPattern {
    cairo_surface_t* surface = nullptr;
    cairo_pattern_t* pattern = nullptr;
    CairoPattern() = default;
    CairoPattern(const CairoPattern&) = delete;
    ~CairoPattern() {
        if (pattern)
            cairo_pattern_destroy(pattern);
        if (surface)
            cairo_surface_destroy(surface);
    }
};

// One prepared call: a fill, or a pre-tinted, trimmed source and where it lands.
struct PeerCall {
    enum class Kind { Fill, Composite } kind = Kind::Composite;
    pixman_op_t op = PIXMAN_OP_OVER;
    pixman_color_t colour{};
    Color4B straight{};   // the fill colour, unpremultiplied (cairo's way of taking it)
    pixman_box32_t box{}; // the destination box, already clipped
    std::shared_ptr<std::vector<uint32_t>> pixels; // a8r8g8b8
    std::shared_ptr<PixmanImage> source;           // Composite
    std::shared_ptr<CairoPattern> pattern;         // Composite
    // Composite: for a turned image, bands of rows each cut to the image's extent in it, as a
    // caller filling the turned rectangle would (the rest of the box would sample nothing).
    std::vector<pixman_box32_t> bands;
    // Composite, turned: the rectangle's corners on the canvas, and whether it reaches past the
    // clip (cairo is then clipped to the box).
    std::vector<std::pair<double, double>> corners;
    bool clipped = false;
};

PeerCall fillCall(pixman_op_t op, pixman_color_t colour, Color4B straight) {
    PeerCall call;
    call.kind = PeerCall::Kind::Fill;
    call.op = op;
    call.colour = colour;
    call.straight = straight;
    return call;
}

struct PeerFrame {
    std::vector<PeerCall> calls;
};

pixman_color_t pixmanColour(Color4B c) {
    auto wide = [&](uint8_t v) { return static_cast<uint16_t>(v * c.a / 255 * 257); };
    return {wide(c.r), wide(c.g), wide(c.b), static_cast<uint16_t>(c.a * 257)};
}

uint8_t mul255(uint8_t a, uint8_t b) {
    const unsigned x = unsigned(a) * b + 128;
    return static_cast<uint8_t>((x + (x >> 8)) >> 8);
}

// The canvas box of the rectangle [0, w) x [0, h) under m, clipped; false when empty.
bool landingBox(const Affine& m, double w, double h, PixelRect clip, pixman_box32_t& box,
                bool* reachesPastClip = nullptr) {
    double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {w, 0.0}, {0.0, h}, {w, h}}) {
        const double cx = m.a * x + m.c * y + m.tx, cy = m.b * x + m.d * y + m.ty;
        x0 = std::min(x0, cx);
        y0 = std::min(y0, cy);
        x1 = std::max(x1, cx);
        y1 = std::max(y1, cy);
    }
    const int fx0 = static_cast<int>(std::floor(x0)), fy0 = static_cast<int>(std::floor(y0));
    const int fx1 = static_cast<int>(std::ceil(x1)), fy1 = static_cast<int>(std::ceil(y1));
    box.x1 = std::max<int>(clip.x, fx0);
    box.y1 = std::max<int>(clip.y, fy0);
    box.x2 = std::min<int>(clip.x + clip.width, fx1);
    box.y2 = std::min<int>(clip.y + clip.height, fy1);
    if (reachesPastClip)
        *reachesPastClip = box.x1 != fx0 || box.y1 != fy0 || box.x2 != fx1 || box.y2 != fy1;
    return box.x2 > box.x1 && box.y2 > box.y1;
}

// The x extent of the convex polygon `p` between rows y0 and y1; false when it misses them.
bool extentInBand(const std::vector<std::pair<double, double>>& p, double y0, double y1, double& x0,
                  double& x1) {
    x0 = 1e30;
    x1 = -1e30;
    auto take = [&](double x) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
    };
    for (std::size_t i = 0; i < p.size(); ++i) {
        auto [ax, ay] = p[i];
        auto [bx, by] = p[(i + 1) % p.size()];
        if (ay >= y0 && ay <= y1)
            take(ax);
        for (double y : {y0, y1}) // where the edge crosses the band's limits
            if ((ay - y) * (by - y) < 0)
                take(ax + (bx - ax) * (y - ay) / (by - ay));
    }
    return x1 >= x0;
}

std::vector<pixman_box32_t> turnedBands(const std::vector<std::pair<double, double>>& corners,
                                        const pixman_box32_t& box) {
    constexpr int kBand = 4;
    std::vector<pixman_box32_t> bands;
    for (int y = box.y1; y < box.y2; y += kBand) {
        const int y2 = std::min(y + kBand, box.y2);
        double x0, x1;
        if (!extentInBand(corners, y, y2, x0, x1))
            continue;
        const int left = std::max<int>(box.x1, static_cast<int>(std::floor(x0)));
        const int right = std::min<int>(box.x2, static_cast<int>(std::ceil(x1)));
        if (right > left)
            bands.push_back({left, y, right, y2});
    }
    return bands;
}

bool axisAligned(const Affine& m) {
    return m.b == 0 && m.c == 0;
}

// Whether the map takes pixel centres to pixel centres once read in 16.16 fixed point, as both
// peers read it: a whole-pixel move, a quarter turn or a flip. Nearest filtering then gives
// exactly the bilinear pixels.
bool pixelExact(const pixman_transform_t& t) {
    auto unit = [](pixman_fixed_t v) {
        return v == 0 || v == pixman_fixed_1 || v == -pixman_fixed_1;
    };
    const pixman_fixed_t a = t.matrix[0][0], c = t.matrix[0][1], b = t.matrix[1][0],
                         d = t.matrix[1][1];
    if (!unit(a) || !unit(b) || !unit(c) || !unit(d) || (a != 0) == (b != 0) ||
        (a != 0) != (d != 0))
        return false;
    return pixman_fixed_frac(t.matrix[0][2]) == 0 && pixman_fixed_frac(t.matrix[1][2]) == 0;
}

// A source rectangle tinted and trimmed to its non-clear box, as a pixman image and a cairo
// pattern transformed from canvas back to it.
void prepareImage(const DrawCall& c, std::vector<PeerCall>& out) {
    const Image& image = *c.image;
    // Only the part read, when the call names one (a frame cut to its visible box).
    const PixelRect read = c.part.empty() ? PixelRect{c.src.x, c.src.y, c.src.width, c.src.height}
                                          : PixelRect{c.src.x + c.part.x, c.src.y + c.part.y,
                                                      c.part.width, c.part.height};
    const int x0 = std::max(read.x, 0), y0 = std::max(read.y, 0);
    const int x1 = std::min(read.x + read.width, image.width);
    const int y1 = std::min(read.y + read.height, image.height);
    int tx0 = x1, ty0 = y1, tx1 = x0, ty1 = y0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (image.row(y)[x * 4 + 3]) {
                tx0 = std::min(tx0, x);
                tx1 = std::max(tx1, x + 1);
                ty0 = std::min(ty0, y);
                ty1 = std::max(ty1, y + 1);
            }
    if (tx1 <= tx0 || c.modulate.a == 0)
        return;
    const int w = tx1 - tx0, h = ty1 - ty0;
    // Tint and opacity as the engine folds them, into a8r8g8b8 words.
    const Modulate& m = c.modulate;
    const uint8_t f[4] = {mul255(m.r, m.a), mul255(m.g, m.a), mul255(m.b, m.a), m.a};
    auto pixels = std::make_shared<std::vector<uint32_t>>(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = image.row(ty0 + y) + (tx0 + x) * 4;
            uint8_t q[4];
            for (int k = 0; k < 4; ++k)
                q[k] = m.isIdentity() ? p[k] : mul255(p[k], f[k]);
            (*pixels)[static_cast<std::size_t>(y) * w + x] =
                uint32_t(q[3]) << 24 | uint32_t(q[0]) << 16 | uint32_t(q[1]) << 8 | q[2];
        }
    // canvasFromTrimmed = canvasFromSource after moving to the trimmed box's corner.
    const double ox = tx0 - c.src.x, oy = ty0 - c.src.y;
    const Affine& t = c.transform;
    Affine toCanvas{t.a,
                    t.b,
                    t.c,
                    t.d,
                    static_cast<float>(t.a * ox + t.c * oy + t.tx),
                    static_cast<float>(t.b * ox + t.d * oy + t.ty)};
    PeerCall call;
    if (!landingBox(toCanvas, w, h, c.clip, call.box, &call.clipped))
        return;
    call.pixels = pixels;
    const bool turned = !axisAligned(t);
    if (turned) {
        for (auto [x, y] :
             {std::pair{0.0, 0.0}, {double(w), 0.0}, {double(w), double(h)}, {0.0, double(h)}})
            call.corners.push_back({toCanvas.a * x + toCanvas.c * y + toCanvas.tx,
                                    toCanvas.b * x + toCanvas.d * y + toCanvas.ty});
        call.bands = turnedBands(call.corners, call.box);
    }
    call.source = std::make_shared<PixmanImage>(
        pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, pixels->data(), w * 4));
    // Both peers map destination to source: the inverse.
    const double det = double(t.a) * t.d - double(t.b) * t.c;
    const double ia = t.d / det, ib = -t.b / det, ic = -t.c / det, id = t.a / det;
    const double itx = -(ia * toCanvas.tx + ic * toCanvas.ty);
    const double ity = -(ib * toCanvas.tx + id * toCanvas.ty);
    pixman_transform_t inverse = {
        {{pixman_double_to_fixed(ia), pixman_double_to_fixed(ic), pixman_double_to_fixed(itx)},
         {pixman_double_to_fixed(ib), pixman_double_to_fixed(id), pixman_double_to_fixed(ity)},
         {0, 0, pixman_fixed_1}}};
    const bool exact = pixelExact(inverse);
    pixman_image_set_transform(call.source->image, &inverse);
    pixman_image_set_filter(call.source->image,
                            exact ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // At the edges the engine clamps to the source rectangle: padding does the same where the
    // landing box is the rectangle itself, that is, off the turned draws.
    pixman_image_set_repeat(call.source->image, turned ? PIXMAN_REPEAT_NONE : PIXMAN_REPEAT_PAD);

    call.pattern = std::make_shared<CairoPattern>();
    call.pattern->surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pixels->data()), CAIRO_FORMAT_ARGB32, w, h, w * 4);
    call.pattern->pattern = cairo_pattern_create_for_surface(call.pattern->surface);
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, ia, ib, ic, id, itx, ity);
    cairo_pattern_set_matrix(call.pattern->pattern, &matrix);
    cairo_pattern_set_filter(call.pattern->pattern,
                             exact ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(call.pattern->pattern, turned ? CAIRO_EXTEND_NONE : CAIRO_EXTEND_PAD);
    out.push_back(std::move(call));
}

PeerFrame prepareForPeer(const std::vector<DrawCall>& calls) {
    PeerFrame frame;
    for (const DrawCall& c : calls) {
        switch (c.kind) {
        case DrawCall::Kind::Clear:
        case DrawCall::Kind::LazyClear: {
            PeerCall call = fillCall(PIXMAN_OP_SRC, pixmanColour(c.color), c.color);
            call.box = {c.clip.x, c.clip.y, c.clip.x + c.clip.width, c.clip.y + c.clip.height};
            frame.calls.push_back(call);
            break;
        }
        case DrawCall::Kind::Fill: {
            PeerCall call = fillCall(c.color.a == 255 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER,
                                     pixmanColour(c.color), c.color);
            if (!axisAligned(c.transform)) {
                std::fprintf(stderr, "game_vs_peer: a turned fill is left out of the peers\n");
                break;
            }
            if (landingBox(c.transform, c.size.width, c.size.height, c.clip, call.box))
                frame.calls.push_back(call);
            break;
        }
        case DrawCall::Kind::Image:
            prepareImage(c, frame.calls);
            break;
        }
    }
    return frame;
}

void drawWithPixman(const PeerFrame& frame, pixman_image_t* target, bool fillsOnly) {
    for (const PeerCall& c : frame.calls) {
        const pixman_box32_t& b = c.box;
        if (c.kind == PeerCall::Kind::Fill) {
            pixman_image_fill_boxes(c.op, target, &c.colour, 1, &b);
            continue;
        }
        if (fillsOnly)
            continue;
        if (c.bands.empty()) {
            pixman_image_composite32(c.op, c.source->image, nullptr, target, b.x1, b.y1, 0, 0, b.x1,
                                     b.y1, b.x2 - b.x1, b.y2 - b.y1);
            continue;
        }
        for (const pixman_box32_t& band : c.bands)
            pixman_image_composite32(c.op, c.source->image, nullptr, target, band.x1, band.y1, 0, 0,
                                     band.x1, band.y1, band.x2 - band.x1, band.y2 - band.y1);
    }
}

void drawWithCairo(const PeerFrame& frame, cairo_t* cr, bool fillsOnly) {
    for (const PeerCall& c : frame.calls) {
        const pixman_box32_t& b = c.box;
        if (c.kind == PeerCall::Kind::Fill) {
            cairo_set_operator(cr,
                               c.op == PIXMAN_OP_SRC ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
            cairo_set_source_rgba(cr, c.straight.r / 255.0, c.straight.g / 255.0,
                                  c.straight.b / 255.0, c.straight.a / 255.0);
            cairo_rectangle(cr, b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1);
            cairo_fill(cr);
            continue;
        }
        if (fillsOnly)
            continue;
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_source(cr, c.pattern->pattern);
        if (c.corners.empty()) {
            cairo_rectangle(cr, b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1);
            cairo_fill(cr);
            continue;
        }
        if (c.clipped) {
            cairo_save(cr);
            cairo_rectangle(cr, b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1);
            cairo_clip(cr);
        }
        cairo_move_to(cr, c.corners[0].first, c.corners[0].second);
        for (std::size_t i = 1; i < c.corners.size(); ++i)
            cairo_line_to(cr, c.corners[i].first, c.corners[i].second);
        cairo_close_path(cr);
        cairo_fill(cr);
        if (c.clipped)
            cairo_restore(cr);
    }
}

// ---- Timing --------------------------------------------------------------------------------

template <class Draw> double microseconds(Draw&& draw) {
    const auto t0 = std::chrono::steady_clock::now();
    draw();
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(t1 - t0).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The memset of a frame's bytes: what writing them costs at the least, in a buffer as cold as
// the frames' own targets (each pair's is touched once per pass, like theirs).
void plainMemset(std::vector<uint32_t>& pixels) {
    std::memset(pixels.data(), 0x40, pixels.size() * 4);
    asm volatile("" : : "r"(pixels.data()) : "memory"); // kept: nothing reads the buffer
}

struct Pair {
    Frame* frame;
    PeerFrame peer;
    Image engineTarget;
    std::vector<uint32_t> pixmanPixels, cairoPixels, memsetPixels;
    PixmanImage pixmanTarget{nullptr};
    cairo_surface_t* cairoSurface = nullptr;
    cairo_t* cairo = nullptr;
    // Whole frames, then the floors (fills only), then the memset.
    std::vector<double> engineTimes, pixmanTimes, cairoTimes;
    std::vector<double> engineFloor, pixmanFloor, cairoFloor, memsetTimes;
};

bool savePeerPng(const std::vector<uint32_t>& argb, int width, int height,
                 const std::string& path) {
    Image copy(width, height);
    for (std::size_t i = 0; i < argb.size(); ++i) {
        const uint32_t v = argb[i];
        const uint8_t rgba[4] = {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), uint8_t(v >> 24)};
        std::memcpy(copy.pixels.data() + i * 4, rgba, 4);
    }
    return savePng(copy, path);
}

bool isFigure(const std::string& name) {
    return name != "challenge" && name != "challenge_dialog" && name != "result";
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 31;
    bool engineOnly = false, fillsOnly = false, list = false, calls = false;
    std::string only, saveDir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--only" && i + 1 < argc)
            only = argv[++i];
        else if (arg == "--engine-only")
            engineOnly = true;
        else if (arg == "--fills-only")
            fillsOnly = true;
        else if (arg == "--save" && i + 1 < argc)
            saveDir = argv[++i];
        else if (arg == "--list")
            list = true;
        else if (arg == "--calls")
            calls = true;
        else {
            std::fprintf(stderr,
                         "usage: %s [--rounds N] [--only NAME] [--engine-only] [--fills-only] "
                         "[--save DIR] [--list] [--calls]\n",
                         argv[0]);
            return 2;
        }
    }
    file_system::setAssetRoot(HUEMIND_ASSETS);
    Label::setDefaultFontFile(game_fonts::kDefaultFont);
    if (!SpriteFrameCache::instance().addSpriteFramesWithFile("Huemind.plist")) {
        std::fprintf(stderr, "game_vs_peer: no assets at %s\n", HUEMIND_ASSETS);
        return 1;
    }
    std::vector<Frame> frames;
    for (auto [w, h] : {std::pair{960, 640}, {1920, 1080}})
        for (Frame& f : gameFrames(w, h, only))
            frames.push_back(std::move(f));
    if (frames.empty()) {
        std::fprintf(stderr, "game_vs_peer: no frame named %s\n", only.c_str());
        return 2;
    }

    if (list) {
        for (const Frame& f : frames)
            printDisplayList(f);
        return 0;
    }

    if (calls) {
        for (const Frame& f : frames) {
            Image target(f.width, f.height);
            std::vector<std::vector<double>> spent;
            for (int r = 0; r <= rounds; ++r)
                drawWithEngine(f.calls, target, fillsOnly, r ? &spent : nullptr);
            std::printf("frame %s %dx%d\n", f.name.c_str(), f.width, f.height);
            for (std::size_t i = 0; i < f.calls.size(); ++i)
                std::printf("  call %zu %.1f\n", i, median(spent[i]));
        }
        return 0;
    }

    std::vector<Pair> pairs(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        Pair& p = pairs[i];
        const int w = frames[i].width, h = frames[i].height;
        p.frame = &frames[i];
        p.engineTarget = Image(w, h);
        if (engineOnly)
            continue;
        p.peer = prepareForPeer(frames[i].calls);
        const std::size_t n = static_cast<std::size_t>(w) * h;
        p.pixmanPixels.assign(n, 0);
        p.cairoPixels.assign(n, 0);
        p.memsetPixels.assign(n, 0);
        p.pixmanTarget.image =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, p.pixmanPixels.data(), w * 4);
        p.cairoSurface = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(p.cairoPixels.data()), CAIRO_FORMAT_ARGB32, w, h,
            w * 4);
        p.cairo = cairo_create(p.cairoSurface);
        cairo_set_antialias(p.cairo, CAIRO_ANTIALIAS_NONE);
    }
    // The peers' sides of one pair, whole or fills only.
    auto pixman = [](Pair& p, bool floor) { drawWithPixman(p.peer, p.pixmanTarget.image, floor); };
    auto cairo = [](Pair& p, bool floor) {
        drawWithCairo(p.peer, p.cairo, floor);
        cairo_surface_flush(p.cairoSurface);
    };
    // One untimed round warms the caches (and the engine's maps of clear tiles).
    for (Pair& p : pairs) {
        drawWithEngine(p.frame->calls, p.engineTarget, fillsOnly);
        if (!engineOnly) {
            pixman(p, fillsOnly);
            cairo(p, fillsOnly);
        }
    }
    // Each pass of a round goes over every pair before the next begins, so that each draw finds
    // its target and sources cold, as the game's frame does: the whole frames, then the floors,
    // then the memsets.
    for (int r = 0; r < rounds; ++r) {
        for (Pair& p : pairs) {
            p.engineTimes.push_back(
                microseconds([&] { drawWithEngine(p.frame->calls, p.engineTarget, fillsOnly); }));
            if (engineOnly)
                continue;
            p.pixmanTimes.push_back(microseconds([&] { pixman(p, fillsOnly); }));
            p.cairoTimes.push_back(microseconds([&] { cairo(p, fillsOnly); }));
        }
        if (engineOnly)
            continue;
        if (!fillsOnly)
            for (Pair& p : pairs) {
                p.engineFloor.push_back(
                    microseconds([&] { drawWithEngine(p.frame->calls, p.engineTarget, true); }));
                p.pixmanFloor.push_back(microseconds([&] { pixman(p, true); }));
                p.cairoFloor.push_back(microseconds([&] { cairo(p, true); }));
            }
        for (Pair& p : pairs)
            p.memsetTimes.push_back(microseconds([&] { plainMemset(p.memsetPixels); }));
    }
    // Sums over the figures (the catalogue's frames, not the screens) per size.
    struct Sums {
        double engine = 0, peer = 0, engineAbove = 0, peerAbove = 0;
    };
    std::vector<std::pair<int, Sums>> sums;
    for (Pair& p : pairs) {
        const Frame& f = *p.frame;
        const double engine = median(p.engineTimes);
        if (engineOnly) {
            std::printf("frame %s %dx%d engine %.1f\n", f.name.c_str(), f.width, f.height, engine);
            continue;
        }
        // The faster peer of this frame, and its floor.
        const double pixmanTime = median(p.pixmanTimes), cairoTime = median(p.cairoTimes);
        const bool cairoFaster = cairoTime < pixmanTime;
        const double peer = std::min(pixmanTime, cairoTime);
        std::printf("pair %s %dx%d engine %.1f pixman %.1f cairo %.1f peer %.1f ratio %.2f",
                    f.name.c_str(), f.width, f.height, engine, pixmanTime, cairoTime, peer,
                    peer / engine);
        if (!fillsOnly) {
            const double engineFloor = median(p.engineFloor);
            const double peerFloor = cairoFaster ? median(p.cairoFloor) : median(p.pixmanFloor);
            const double engineAbove = engine - engineFloor, peerAbove = peer - peerFloor;
            std::printf(" | floor engine %.1f peer %.1f | above %.1f peer %.1f ratio %.2f",
                        engineFloor, peerFloor, engineAbove, peerAbove,
                        engineAbove > 0 ? peerAbove / engineAbove : 0.0);
            if (isFigure(f.name)) {
                auto at = std::find_if(sums.begin(), sums.end(),
                                       [&](const auto& s) { return s.first == f.width; });
                if (at == sums.end())
                    at = sums.insert(sums.end(), {f.width, {}});
                at->second.engine += engine;
                at->second.peer += peer;
                at->second.engineAbove += engineAbove;
                at->second.peerAbove += peerAbove;
            }
        }
        std::printf(" | memset %.1f\n", median(p.memsetTimes));
        if (!saveDir.empty()) {
            // The rounds end on the floors: the whole frames again.
            drawWithEngine(f.calls, p.engineTarget, fillsOnly);
            pixman(p, fillsOnly);
            cairo(p, fillsOnly);
            const std::string stem = saveDir + "/" + f.name + "_" + std::to_string(f.width) + "x" +
                                     std::to_string(f.height);
            if (!savePng(p.engineTarget, stem + "_engine.png") ||
                !savePeerPng(p.pixmanPixels, f.width, f.height, stem + "_pixman.png") ||
                !savePeerPng(p.cairoPixels, f.width, f.height, stem + "_cairo.png"))
                std::fprintf(stderr, "game_vs_peer: cannot write %s\n", stem.c_str());
        }
    }
    for (const auto& [width, s] : sums)
        std::printf("figures width %d engine %.1f peer %.1f ratio %.2f | above engine %.1f peer "
                    "%.1f ratio %.2f\n",
                    width, s.engine, s.peer, s.peer / s.engine, s.engineAbove, s.peerAbove,
                    s.peerAbove / s.engineAbove);
    for (Pair& p : pairs) {
        if (p.cairo)
            cairo_destroy(p.cairo);
        if (p.cairoSurface)
            cairo_surface_destroy(p.cairoSurface);
    }
    return 0;
}
