// The five colour symbols, one per palette colour, told apart by shape alone. Each is dark with a
// light rim, so it reads on every palette colour and on white, and stays inside the circle the
// game scales it to.

#include "ColorSymbols.h"
#include "Draw.h"
#include "Pictures.h"

#include <cmath>
#include <functional>

namespace artgen {

namespace {

constexpr int kSize = 64;
constexpr double kRim = 4;                   // the light rim, outside the dark shape
constexpr Rgb kSymbolInk = rgb8(26, 26, 34); // darker than every palette colour
constexpr Rgb kRimColour = rgb8(255, 255, 255);

using Outline = std::function<void(cairo_t*, double c)>;

void polygon(cairo_t* cr, double cx, double cy, int corners, double outer, double inner,
             double startDegrees) {
    int points = inner > 0 ? corners * 2 : corners;
    for (int i = 0; i < points; ++i) {
        double r = (inner > 0 && i % 2 == 1) ? inner : outer;
        double a = radians(startDegrees + 360.0 * i / points);
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// Sizes chosen so the five look equally big: a circle of a given radius looks larger than a
// polygon with the same corner radius.
const Outline kOutlines[kPaletteSize] = {
    [](cairo_t* cr, double c) { cairo_arc(cr, c, c, 18, 0, 2 * M_PI); },
    [](cairo_t* cr, double c) { polygon(cr, c, c + 3.5, 3, 24, 0, -90); },
    [](cairo_t* cr, double c) { cairo_rectangle(cr, c - 16, c - 16, 32, 32); },
    [](cairo_t* cr, double c) {
        // Taller than wide, so it is not a square turned on its corner.
        cairo_move_to(cr, c, c - 24);
        cairo_line_to(cr, c + 15, c);
        cairo_line_to(cr, c, c + 24);
        cairo_line_to(cr, c - 15, c);
        cairo_close_path(cr);
    },
    [](cairo_t* cr, double c) { polygon(cr, c, c + 1.5, 5, 25, 10.5, -90); },
};

StraightImage symbol(const Outline& outline) {
    Canvas canvas(kSize, kSize);
    cairo_t* cr = canvas.cr();
    const double c = kSize / 2.0;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    outline(cr, c);
    setColor(cr, kRimColour);
    cairo_set_line_width(cr, 2 * kRim);
    cairo_stroke(cr);
    outline(cr, c);
    setColor(cr, kSymbolInk);
    cairo_fill(cr);
    return canvas.finish();
}

} // namespace

Pictures drawColorSymbols() {
    Pictures out;
    for (int i = 0; i < kPaletteSize; ++i)
        out[color_symbols::imageOf(i)] = symbol(kOutlines[i]);
    return out;
}

} // namespace artgen
