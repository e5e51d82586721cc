// Full-screen backgrounds and the title picture.

#include "Draw.h"
#include "FigureRender.h"
#include "Pictures.h"

#include <algorithm>
#include <cmath>

namespace artgen {

namespace {

// Fixed pseudo-random numbers, so the scattered shapes land in the same places on every run.
struct Scatter {
    unsigned state;
    // Steps a linear congruential generator, relying on unsigned wrap-around, and scales bits 8 to
    // 23 of the state to 0..1. Both ends can occur: 0xffff gives exactly 1.0.
    double next() {
        state = state * 1103515245u + 12345u;
        return double((state >> 8) & 0xffff) / 65535.0;
    }
};

constexpr int kBackdropWidth = 960, kBackdropHeight = 640;

// A pale gradient with faint palette shapes near the edges, leaving the middle calm.
void paintBackdrop(cairo_t* cr, Rgb top, Rgb bottom, unsigned seed) {
    const int w = kBackdropWidth, h = kBackdropHeight;
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(fill, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(fill, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, fill);
    cairo_paint(cr);
    cairo_pattern_destroy(fill);

    Scatter random{seed};
    for (int i = 0; i < 46; ++i) {
        double x = random.next() * w, y = random.next() * h;
        // Distance from the centre on each axis, 0 in the middle and 1 at the edge.
        double dx = std::abs(x - w / 2.0) / (w / 2.0), dy = std::abs(y - h / 2.0) / (h / 2.0);
        double size = 14 + random.next() * 30;
        // The remainder matters when next() gives 1.0: int(5.0) is 5, which wraps to colour 0
        // instead of running past the palette.
        int colour = int(random.next() * 5) % 5;
        bool round = random.next() < 0.5;
        double turn = random.next() * 90;
        // Drops shapes centred within x 192 to 768 and y 128 to 512. The test comes after all six
        // draws, so a skipped shape uses up as many numbers as a drawn one and changing the limit
        // does not move the others.
        if (std::max(dx, dy) < 0.6)
            continue;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, radians(turn));
        if (round)
            cairo_arc(cr, 0, 0, size / 2, 0, 2 * M_PI);
        else
            roundedRect(cr, -size / 2, -size / 2, size, size, size * 0.2);
        setColor(cr, paletteRgb(colour), 0.28);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

StraightImage backdrop(Rgb top, Rgb bottom, unsigned seed) {
    Canvas canvas(kBackdropWidth, kBackdropHeight);
    paintBackdrop(canvas.cr(), top, bottom, seed);
    return canvas.finish();
}

const Rgb kChallengeTop = rgb8(255, 252, 244), kChallengeBottom = rgb8(252, 236, 222);
constexpr unsigned kChallengeSeed = 19u;

// The title picture: the rosette figure in colour above the game's name.
StraightImage titlePicture(const Pictures& frames) {
    const int w = 480, h = 320;
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    drawCard(cr, 2, 2, w - 4, h - 4, 28, 4);
    // The last entry of difficultFigures() is shown, so that list must not be empty and its order
    // decides the title's figure.
    const FigureDef& rosette = difficultFigures().back();
    StraightImage figure = renderFigure(rosette, frames, sampleColours(rosette), 0.5, 200);
    drawImage(cr, figure, (w - 200) / 2.0, 14);
    drawTextCentered(cr, "Huemind", w / 2.0, 246, {54, Weight::Bold, kInk});
    drawTextCentered(cr, "记住颜色，再把它们涂回来", w / 2.0, 292,
                     {22, Weight::Regular, rgb8(90, 90, 104)});
    return canvas.finish();
}

} // namespace

// Paints in the caller's coordinates, 960 x 640 units, so the caller sets scale and clip first;
// the gradient fills the whole clip, even beyond that rectangle. Sharing colours and seed with
// cBg.png puts the same shapes in the same places.
void paintChallengeBackdrop(cairo_t* cr) {
    paintBackdrop(cr, kChallengeTop, kChallengeBottom, kChallengeSeed);
}

Pictures drawBackdrops(const Pictures& frames) {
    Pictures out;
    out["bg.png"] = backdrop(rgb8(255, 255, 255), rgb8(238, 234, 252), 7u);
    out["cBg.png"] = backdrop(kChallengeTop, kChallengeBottom, kChallengeSeed);
    out["HelloWorld.png"] = titlePicture(frames);
    return out;
}

} // namespace artgen
