/*
 * Wraps cairo and Pango for the art tools: palette colours, a canvas that owns its surface and
 * context, and helpers that draw shapes, pictures and text. Helpers draw into the context they are
 * given, and finish() turns the canvas surface into an image. Every text function gets its layout
 * from makeLayout, so measuring and drawing agree on font, size and wrapping, and each must
 * release that layout itself.
 */
#include "Draw.h"

#include "GamePalette.h"

#include <algorithm>
#include <cmath>
#include <pango/pangocairo.h>

namespace artgen {

// The palette size is held in two constants; the build stops if they drift apart.
static_assert(kPaletteColours == kPaletteSize);

// Reads the game's palette instead of a second table, so a palette change reaches the art too.
Tint paletteTint(int i) {
    engine::Color3B tint = tint_bytes(rand_game_color(i));
    return {tint.r, tint.g, tint.b};
}

Rgb paletteRgb(int i) {
    Tint tint = paletteTint(i);
    return rgb8(tint[0], tint[1], tint[2]);
}

const char* paletteName(int i) {
    return game_color_name(i);
}

// Gives a at t = 0 and b at t = 1; t is not clamped, so values outside that range overshoot.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Up to 1 the factor darkens towards black. Above 1 the excess is the share of white mixed in:
// 1.28 goes 28% of the way, and 2 or more gives plain white.
Rgb shade(Rgb c, double factor) {
    if (factor <= 1)
        return {c.r * factor, c.g * factor, c.b * factor};
    return mix(c, kWhite, std::min(1.0, factor - 1));
}

// The context is created from the surface, and members are initialised in the order the class
// declares them, so surface_ must be declared before cr_.
Canvas::Canvas(int width, int height)
    : width_(width), height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

StraightImage Canvas::finish() {
    return imageFromSurface(surface_);
}

void setColor(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// Only adds a path; the caller fills, strokes or clips it. The radius is capped at half the
// shorter side so corners cannot overlap: a 10 x 40 box asked for 8 gets 5.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    radius = std::min({radius, w / 2, h / 2});
    // Without a new sub-path, a line would join any earlier current point to the first arc.
    cairo_new_sub_path(cr);
    // The arcs go clockwise from the top right corner, and cairo links each to the one before with
    // a straight line, which forms the sides.
    cairo_arc(cr, x + w - radius, y + radius, radius, radians(-90), 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, radians(90));
    cairo_arc(cr, x + radius, y + h - radius, radius, radians(90), radians(180));
    cairo_arc(cr, x + radius, y + radius, radius, radians(180), radians(270));
    cairo_close_path(cr);
}

void drawCard(cairo_t* cr, double x, double y, double w, double h, double radius, double rim) {
    roundedRect(cr, x, y, w, h, radius);
    setColor(cr, rgb8(255, 251, 240));
    // Keeps the path for the rim. The stroke is centred on the outline, so half of it falls
    // outside the box: a rim of 4 needs 2 units of room.
    cairo_fill_preserve(cr);
    setColor(cr, rgb8(120, 84, 200));
    cairo_set_line_width(cr, rim);
    cairo_stroke(cr);
}

double radians(double degrees) {
    return degrees * M_PI / 180.0;
}

void drawImage(cairo_t* cr, const StraightImage& image, double x, double y, double s) {
    cairo_surface_t* surface = surfaceFromImage(image);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s);
    // Set after the move and scale, because cairo fixes a source to the coordinates in force when
    // it is set. The filter belongs to this source, so it has to follow.
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

namespace {

// Fixed rendering options so the same text gives the same pixels on every machine with these fonts.
PangoLayout* makeLayout(cairo_t* cr, const std::string& text, const TextStyle& style) {
    // The caller owns the returned layout and releases it with g_object_unref.
    PangoLayout* layout = pango_cairo_create_layout(cr);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    // Without hinting, text widths scale evenly with the size, which fittedFontSize relies on.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
    cairo_font_options_destroy(options);
    // Pango must be told that the context changed, or the layout may keep results from the old
    // options.
    pango_layout_context_changed(layout);

    PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK SC");
    pango_font_description_set_weight(font, style.weight == Weight::Bold ? PANGO_WEIGHT_BOLD
                                                                         : PANGO_WEIGHT_NORMAL);
    // An absolute size is in drawing units, not points, so no screen resolution enters into it.
    pango_font_description_set_absolute_size(font, style.size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);

    if (style.wrapWidth > 0) {
        pango_layout_set_width(layout, int(style.wrapWidth * PANGO_SCALE));
        // Lines may break between any two characters, which suits Chinese without spaces but can
        // split a Latin word.
        pango_layout_set_wrap(layout, PANGO_WRAP_CHAR);
    }
    pango_layout_set_alignment(layout, style.align == Align::Left     ? PANGO_ALIGN_LEFT
                                       : style.align == Align::Center ? PANGO_ALIGN_CENTER
                                                                      : PANGO_ALIGN_RIGHT);
    pango_layout_set_text(layout, text.c_str(), -1);
    return layout;
}

// Shows the layout with its box's top left at (x, y).
void showLayout(cairo_t* cr, PangoLayout* layout, double x, double y, Rgb color) {
    cairo_save(cr);
    setColor(cr, color);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    cairo_new_path(cr); // leave no current point behind for the next path
    cairo_restore(cr);
}

} // namespace

void measureText(cairo_t* cr, const std::string& text, const TextStyle& style, double* width,
                 double* height) {
    PangoLayout* layout = makeLayout(cr, text, style);
    PangoRectangle logical;
    // The logical box covers whole lines, including space around the ink.
    pango_layout_get_extents(layout, nullptr, &logical);
    *width = double(logical.width) / PANGO_SCALE;
    *height = double(logical.height) / PANGO_SCALE;
    g_object_unref(layout);
}

// Only ever shrinks. It measures in bold, so the result holds for bold text.
double fittedFontSize(cairo_t* cr, const std::string& text, double size, double maxWidth) {
    double width = 0, height = 0;
    measureText(cr, text, {size, Weight::Bold}, &width, &height);
    // Text width grows in proportion to the size, up to rounding; one more look settles it.
    for (int attempt = 0; attempt < 4 && width > maxWidth && width > 0; ++attempt) {
        // Text 300 wide at size 40 with 200 allowed becomes 40 * 200 / 300 * 0.99 = 26.4, about
        // 198 wide; the 1% spare absorbs rounding.
        size *= maxWidth / width * 0.99;
        measureText(cr, text, {size, Weight::Bold}, &width, &height);
    }
    return size;
}

double drawText(cairo_t* cr, const std::string& text, double x, double y, const TextStyle& style) {
    PangoLayout* layout = makeLayout(cr, text, style);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    // Wrapped text is placed by its full wrap width, however short its lines, and Pango aligns the
    // lines inside that.
    double w = style.wrapWidth > 0 ? style.wrapWidth : double(logical.width) / PANGO_SCALE;
    double left = style.align == Align::Left ? x : style.align == Align::Center ? x - w / 2 : x - w;
    // Unwrapped text may not start at the layout's origin, so its offset is taken off. With
    // wrapping that offset is the alignment itself and must stay.
    if (style.wrapWidth <= 0)
        left -= double(logical.x) / PANGO_SCALE;
    showLayout(cr, layout, left, y, style.color);
    double h = double(logical.height) / PANGO_SCALE;
    g_object_unref(layout);
    return h;
}

namespace {

// Across by the text's ink; up and down by the ink of `heightOf` (the text itself when null).
void showCentred(cairo_t* cr, const std::string& text, double cx, double cy, const TextStyle& style,
                 const char* heightOf) {
    PangoLayout* layout = makeLayout(cr, text, style);
    PangoRectangle ink, height;
    pango_layout_get_extents(layout, &ink, nullptr);
    height = ink;
    // Vertical placement can come from another text's ink, while the text's own ink still centres
    // it across.
    if (heightOf) {
        PangoLayout* reference = makeLayout(cr, heightOf, style);
        pango_layout_get_extents(reference, &height, nullptr);
        g_object_unref(reference);
    }
    // The ink may start away from the origin: from 2 and 40 wide, its middle is 22, so the layout
    // goes 22 left of cx.
    double x = cx - (ink.x + ink.width / 2.0) / PANGO_SCALE;
    double y = cy - (height.y + height.height / 2.0) / PANGO_SCALE;
    showLayout(cr, layout, x, y, style.color);
    g_object_unref(layout);
}

} // namespace

void drawTextCentered(cairo_t* cr, const std::string& text, double cx, double cy,
                      const TextStyle& style) {
    // Centred on the ink, not the line box: CJK line boxes carry a lot of space below the glyphs.
    showCentred(cr, text, cx, cy, style, nullptr);
}

void drawLatinCentered(cairo_t* cr, const std::string& text, double cx, double cy,
                       const TextStyle& style) {
    // Measuring a capital H gives words of one size the same baseline, whether or not they have
    // letters that reach below it.
    showCentred(cr, text, cx, cy, style, "H");
}

} // namespace artgen
