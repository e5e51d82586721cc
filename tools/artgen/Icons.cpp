// Symbol buttons (back, quit, arrows, play), the corner mark and the result icons.

#include "Draw.h"
#include "Pictures.h"

#include <cmath>
#include <functional>

namespace artgen {

namespace {

using Symbol = std::function<void(cairo_t*, double cx, double cy, double r)>;

enum class Look { Normal, Pressed, Lit };

// A round button with a white symbol. Pressed: darker and sunk; lit: a bright ring around it.
StraightImage roundButton(int size, Rgb base, Look look, const Symbol& symbol) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    // The face and the edge below it together leave a 2 pixel margin. For size 64, depth is 3.2
    // and r is 28.4; a raised face is centred at y = 30.4, so it starts at 2 and its edge ends at
    // 62. A pressed face moves down to 33.6, exactly where the edge was, which is why no edge is
    // drawn for it.
    const double depth = size * 0.05;
    const double r = size / 2.0 - 2 - depth / 2;
    const double cx = size / 2.0;
    const double cy = size / 2.0 - depth / 2 + (look == Look::Pressed ? depth : 0);
    const Rgb face = look == Look::Pressed ? shade(base, 0.78) : base;

    if (look != Look::Pressed) {
        cairo_arc(cr, cx, cy + depth, r, 0, 2 * M_PI);
        setColor(cr, shade(base, 0.55));
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    // The gradient runs from light at the top to the face colour at the bottom. When pressed both
    // stops are equal, so the button looks flat.
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, cy - r, 0, cy + r);
    Rgb light = look == Look::Pressed ? face : shade(face, 1.3);
    cairo_pattern_add_color_stop_rgb(fill, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(fill, 1, face.r, face.g, face.b);
    cairo_set_source(cr, fill);
    // Keeps the circle as the path for the rim stroke. Destroying the pattern next just drops this
    // function's reference, as the context holds its own.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    setColor(cr, look == Look::Lit ? rgb8(255, 226, 60) : shade(base, 0.5));
    cairo_set_line_width(cr, look == Look::Lit ? size * 0.07 : 2);
    cairo_stroke(cr);

    // The symbols set line widths but no colour, so it must be set before the call. The rim stroke
    // has also left the path empty, which the triangle relies on.
    setColor(cr, look == Look::Pressed ? rgb8(232, 232, 232) : kWhite);
    symbol(cr, cx, cy, r);
    return canvas.finish();
}

// Like the other symbols, sized from r alone so that it fits a button of any size. The shaft and
// the head are separate strokes that meet at the left tip.
void leftArrow(cairo_t* cr, double cx, double cy, double r) {
    const double s = r * 0.55;
    cairo_set_line_width(cr, r * 0.2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, cx + s, cy);
    cairo_line_to(cr, cx - s, cy);
    cairo_stroke(cr);
    cairo_move_to(cr, cx - s * 0.1, cy - s * 0.85);
    cairo_line_to(cr, cx - s, cy);
    cairo_line_to(cr, cx - s * 0.1, cy + s * 0.85);
    cairo_stroke(cr);
}

void power(cairo_t* cr, double cx, double cy, double r) {
    const double s = r * 0.52;
    cairo_set_line_width(cr, r * 0.17);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Runs clockwise from -52 to 232 degrees, through the bottom, leaving a 76 degree gap at the
    // top for the upright bar.
    cairo_arc(cr, cx, cy + s * 0.08, s, radians(-90 + 38), radians(270 - 38));
    cairo_stroke(cr);
    cairo_move_to(cr, cx, cy - s * 1.1);
    cairo_line_to(cr, cx, cy - s * 0.1);
    cairo_stroke(cr);
}

void cross(cairo_t* cr, double cx, double cy, double r) {
    const double s = r * 0.42;
    cairo_set_line_width(cr, r * 0.22);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Both diagonals go into one path; the second move_to keeps them from being joined.
    cairo_move_to(cr, cx - s, cy - s);
    cairo_line_to(cr, cx + s, cy + s);
    cairo_move_to(cr, cx + s, cy - s);
    cairo_line_to(cr, cx - s, cy + s);
    cairo_stroke(cr);
}

void check(cairo_t* cr, double cx, double cy, double r) {
    cairo_set_line_width(cr, r * 0.22);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, cx - r * 0.45, cy + r * 0.02);
    cairo_line_to(cr, cx - r * 0.12, cy + r * 0.36);
    cairo_line_to(cr, cx + r * 0.5, cy - r * 0.34);
    cairo_stroke(cr);
}

// A filled triangle pointing at clock angle `towards`.
Symbol triangle(double towards) {
    // Captures the angle by value because the symbol outlives this call. Sine for x and minus
    // cosine for y make 0 point up and 90 right: with 90 the first corner is at (cx + s, cy) and
    // the other two lie half of s left of the centre.
    return [towards](cairo_t* cr, double cx, double cy, double r) {
        const double s = r * 0.5;
        for (int k = 0; k < 3; ++k) {
            double a = radians(towards + 120 * k);
            // With no current point the first line_to acts as a move_to, so a path left over from
            // earlier drawing would be joined to the triangle.
            cairo_line_to(cr, cx + s * std::sin(a), cy - s * std::cos(a));
        }
        cairo_close_path(cr);
        cairo_fill(cr);
    };
}

void playSymbol(cairo_t* cr, double cx, double cy, double r) {
    // The shift makes the triangle span from 0.17r left of the centre to 0.58r right of it.
    triangle(90)(cr, cx + r * 0.08, cy, r);
}

// The bars span 0.12r to 0.32r on either side of the centre, leaving a gap of 0.24r. One fill
// paints both, so roundedRect must add to the path rather than replace it.
void pauseSymbol(cairo_t* cr, double cx, double cy, double r) {
    const double w = r * 0.2, h = r * 0.9;
    roundedRect(cr, cx - w * 1.6, cy - h / 2, w, h, w * 0.3);
    roundedRect(cr, cx + w * 0.6, cy - h / 2, w, h, w * 0.3);
    cairo_fill(cr);
}

// The corner mark: the game's four-colour disc beside its name.
StraightImage cornerMark() {
    Canvas canvas(320, 100);
    cairo_t* cr = canvas.cr();
    const double cx = 50, cy = 50, r = 42;
    // Quarters go clockwise from the upper right. Starting each path at the centre makes the arc a
    // wedge, and the last quarter takes palette colour 4, skipping 3.
    for (int q = 0; q < 4; ++q) {
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r, radians(-90 + 90 * q), radians(90 * q));
        cairo_close_path(cr);
        setColor(cr, paletteRgb(q == 3 ? 4 : q));
        cairo_fill(cr);
    }
    // The rim and the cross lines come after the wedges, so they cover the seams between the
    // colours.
    setColor(cr, kInk);
    cairo_set_line_width(cr, 3);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_move_to(cr, cx - r, cy);
    cairo_line_to(cr, cx + r, cy);
    cairo_move_to(cr, cx, cy - r);
    cairo_line_to(cr, cx, cy + r);
    cairo_stroke(cr);
    drawTextCentered(cr, "Huemind", 214, 50, {46, Weight::Bold, kInk});
    return canvas.finish();
}

// A round badge without a raised edge, for the result dialogs.
StraightImage badge(int size, Rgb base, const Symbol& symbol) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    // For size 96, r is 45. The white ring covers radii 43 to 47, then the dark one covers 45 to
    // 47, leaving 2 pixels of each. Drawing them the other way round would hide the dark ring.
    const double c = size / 2.0, r = size / 2.0 - 3;
    cairo_arc(cr, c, c, r, 0, 2 * M_PI);
    setColor(cr, base);
    cairo_fill_preserve(cr);
    setColor(cr, kWhite);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_arc(cr, c, c, r + 1, 0, 2 * M_PI);
    setColor(cr, shade(base, 0.6));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    setColor(cr, kWhite);
    symbol(cr, c, c, r);
    return canvas.finish();
}

} // namespace

Pictures drawIcons() {
    const Rgb blue = rgb8(38, 146, 226), red = rgb8(226, 70, 62), grey = rgb8(130, 134, 146);
    const Rgb teal = rgb8(30, 170, 170);
    Pictures out;
    out["back.png"] = roundButton(72, blue, Look::Normal, leftArrow);
    out["back_selected.png"] = roundButton(72, blue, Look::Pressed, leftArrow);
    out["shutdown.png"] = roundButton(72, red, Look::Normal, power);
    out["CloseNormal.png"] = roundButton(40, grey, Look::Normal, cross);
    out["CloseSelected.png"] = roundButton(40, grey, Look::Pressed, cross);

    // Triangle angles follow the clock: 0 is up, 90 next, 180 down and 270 previous. All looks of
    // a button share one size, so swapping them does not change its bounds.
    out["up.png"] = roundButton(64, teal, Look::Normal, triangle(0));
    out["up_selected.png"] = roundButton(64, teal, Look::Pressed, triangle(0));
    out["up_selected_l.png"] = roundButton(64, teal, Look::Lit, triangle(0));
    out["down.png"] = roundButton(64, teal, Look::Normal, triangle(180));
    out["down_selected.png"] = roundButton(64, teal, Look::Pressed, triangle(180));
    out["down_selected_l.png"] = roundButton(64, teal, Look::Lit, triangle(180));
    out["next.png"] = roundButton(64, teal, Look::Normal, triangle(90));
    out["next_selected.png"] = roundButton(64, teal, Look::Pressed, triangle(90));
    out["prev.png"] = roundButton(64, teal, Look::Normal, triangle(270));
    out["prev_selected.png"] = roundButton(64, teal, Look::Pressed, triangle(270));
    out["play.png"] = roundButton(64, blue, Look::Normal, playSymbol);
    out["play_selected.png"] = roundButton(64, blue, Look::Pressed, playSymbol);
    out["pause.png"] = roundButton(64, blue, Look::Normal, pauseSymbol);

    out["vorn.png"] = cornerMark();
    out["success.png"] = badge(96, rgb8(46, 178, 104), check);
    out["fail.png"] = badge(96, red, cross);
    return out;
}

} // namespace artgen
