// The colour picker's swatches, the dialog panel, the timer bar and the slider parts.

#include "Draw.h"
#include "Pictures.h"

#include <cmath>
#include <string>

namespace artgen {

namespace {

constexpr Rgb kAccent = rgb8(178, 85, 250); // the settings screen's purple

// A swatch: a flat square of exactly the palette colour, so it matches the painted pieces.
// Selected: the same square inside a white and a dark ring, with a check mark.
StraightImage swatch(int colour, bool selected) {
    const int size = 76;
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    const Rgb fill = paletteRgb(colour);
    if (selected) {
        roundedRect(cr, 1, 1, size - 2, size - 2, 18);
        setColor(cr, kInk);
        cairo_fill(cr);
        roundedRect(cr, 4, 4, size - 8, size - 8, 15);
        setColor(cr, kWhite);
        cairo_fill(cr);
    }
    const double inset = selected ? 10 : 8;
    roundedRect(cr, inset, inset, size - 2 * inset, size - 2 * inset, 11);
    setColor(cr, fill);
    cairo_fill_preserve(cr);
    setColor(cr, kInk);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    if (selected) {
        const double c = size / 2.0;
        auto tick = [&] {
            cairo_move_to(cr, c - 14, c + 1);
            cairo_line_to(cr, c - 4, c + 11);
            cairo_line_to(cr, c + 15, c - 10);
        };
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        tick();
        setColor(cr, kInk);
        cairo_set_line_width(cr, 11);
        cairo_stroke(cr);
        tick();
        setColor(cr, kWhite);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    }
    return canvas.finish();
}

// The dialog panel: corners within 28 units, a flat centre, so it stretches as nine slices.
StraightImage panel() {
    const int size = 120;
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    drawCard(cr, 2, 2, size - 4, size - 4, 24, 5);
    roundedRect(cr, 10, 10, size - 20, size - 20, 16);
    setColor(cr, rgb8(214, 196, 244));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    return canvas.finish();
}

// A bar of the given size: rounded ends, a fill and an outline.
void bar(cairo_t* cr, double x, double y, double w, double h, Rgb top, Rgb bottom, Rgb line,
         double lineWidth) {
    roundedRect(cr, x, y, w, h, h / 2);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(fill, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(fill, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    if (lineWidth > 0) {
        setColor(cr, line);
        cairo_set_line_width(cr, lineWidth);
        cairo_stroke(cr);
    } else {
        cairo_new_path(cr);
    }
}

// Timer bar: the back is the empty track, the front the same size with the fill inside the rim,
// so the front cut to any width from the left sits inside the back.
StraightImage energy(bool front) {
    const int w = 400, h = 36;
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    if (front) {
        bar(cr, 5, 5, w - 10, h - 10, rgb8(255, 214, 90), rgb8(242, 128, 30), kInk, 0);
        roundedRect(cr, 12, 8, w - 24, (h - 10) * 0.32, 5);
        setColor(cr, kWhite, 0.35);
        cairo_fill(cr);
    } else {
        bar(cr, 1.5, 1.5, w - 3, h - 3, rgb8(70, 72, 84), rgb8(110, 112, 126), kInk, 3);
    }
    return canvas.finish();
}

StraightImage sliderTrack(bool progress) {
    const int w = 400, h = 20;
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    if (progress)
        bar(cr, 1, 1, w - 2, h - 2, shade(kAccent, 1.3), kAccent, shade(kAccent, 0.6), 2);
    else
        bar(cr, 1, 1, w - 2, h - 2, rgb8(206, 206, 214), rgb8(232, 232, 238), rgb8(150, 150, 162),
            2);
    return canvas.finish();
}

StraightImage sliderThumb() {
    const int size = 40;
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    const double c = size / 2.0;
    cairo_arc(cr, c, c + 1.5, c - 3, 0, 2 * M_PI);
    setColor(cr, kInk, 0.3);
    cairo_fill(cr);
    cairo_arc(cr, c, c, c - 3, 0, 2 * M_PI);
    setColor(cr, kWhite);
    cairo_fill_preserve(cr);
    setColor(cr, shade(kAccent, 0.7));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_arc(cr, c, c, 7, 0, 2 * M_PI);
    setColor(cr, kAccent);
    cairo_fill(cr);
    return canvas.finish();
}

} // namespace

Pictures drawWidgets() {
    Pictures out;
    for (int colour = 0; colour < kPaletteColours; ++colour) {
        std::string stem = std::string("menu_shape_") + paletteName(colour);
        out[stem + "_normal.png"] = swatch(colour, false);
        out[stem + "_selected.png"] = swatch(colour, true);
    }
    out["background.png"] = panel();
    out["energy_back.png"] = energy(false);
    out["energy_front.png"] = energy(true);
    out["widgetart/sliderTrack2.png"] = sliderTrack(false);
    out["widgetart/sliderProgress3.png"] = sliderTrack(true);
    out["widgetart/sliderThumb.png"] = sliderThumb();
    return out;
}

} // namespace artgen
