#include "Region.h"

#include "Draw.h"

#include <algorithm>
#include <cmath>

namespace artgen {

namespace {

// Coverage of the region: 1 inside, 0 outside, anti-aliased at the edge.
cairo_surface_t* coverage(const Region& region, int size) {
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, size, size);
    cairo_t* cr = cairo_create(mask);
    for (std::size_t i = 1; i < region.include.size(); ++i) {
        region.include[i](cr);
        cairo_clip(cr);
    }
    if (!region.include.empty()) {
        region.include[0](cr);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        cairo_fill(cr);
    }
    cairo_reset_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    for (const PathFn& path : region.exclude) {
        path(cr);
        cairo_fill(cr);
    }
    cairo_destroy(cr);

    // Grow the edge by about half a pixel: where two pieces meet, their edge pixels each cover part
    // of the pixel, and without this the white background would show through the seam as a faint
    // light line. Zero stays zero, so nothing becomes visible outside the shape.
    cairo_surface_flush(mask);
    unsigned char* data = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            unsigned char& a = data[y * stride + x];
            a = static_cast<unsigned char>(std::min(255, a * 2));
        }
    cairo_surface_mark_dirty(mask);
    return mask;
}

} // namespace

StraightImage renderRegion(const Region& region, int size, double outline) {
    // The piece is drawn whole and opaque first, then cut out by its coverage once, so the edge
    // pixels get exactly the coverage as alpha.
    cairo_surface_t* content = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(content);
    setColor(cr, kWhite);
    cairo_paint(cr);
    setColor(cr, kInk);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_line_width(cr, outline * 2); // half of it falls outside the area and is cut away
    for (const auto* paths : {&region.include, &region.exclude, &region.marks})
        for (const PathFn& path : *paths) {
            path(cr);
            cairo_stroke(cr);
        }
    cairo_destroy(cr);

    cairo_surface_t* mask = coverage(region, size);
    Canvas out(size, size);
    cairo_set_source_surface(out.cr(), content, 0, 0);
    cairo_mask_surface(out.cr(), mask, 0, 0);
    cairo_surface_destroy(mask);
    cairo_surface_destroy(content);
    return out.finish();
}

void drawRegion(cairo_t* cr, const Region& region, double outline, Rgb fill, Rgb ink) {
    if (region.include.empty())
        return;
    cairo_save(cr);
    for (std::size_t i = 1; i < region.include.size(); ++i) {
        region.include[i](cr);
        cairo_clip(cr);
    }
    // Each excluded path is cut away as the inside-out of itself: a huge box around it, even-odd.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    for (const PathFn& path : region.exclude) {
        cairo_rectangle(cr, -1e5, -1e5, 2e5, 2e5);
        path(cr);
        cairo_clip(cr);
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    region.include[0](cr);
    cairo_clip_preserve(cr);
    setColor(cr, fill);
    cairo_fill(cr);
    // As in renderRegion: a line twice as wide, of which only the inner half lies in the area.
    setColor(cr, ink);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_line_width(cr, outline * 2);
    for (const auto* paths : {&region.include, &region.exclude, &region.marks})
        for (const PathFn& path : *paths) {
            path(cr);
            cairo_stroke(cr);
        }
    cairo_restore(cr);
}

std::pair<double, double> clockPoint(double cx, double cy, double r, double a) {
    return {cx + r * std::sin(radians(a)), cy - r * std::cos(radians(a))};
}

PathFn disc(double cx, double cy, double r) {
    return [=](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        cairo_close_path(cr);
    };
}

PathFn rect(double x, double y, double w, double h) {
    return [=](cairo_t* cr) { cairo_rectangle(cr, x, y, w, h); };
}

PathFn polygon(std::vector<std::pair<double, double>> points) {
    return [points](cairo_t* cr) {
        cairo_new_sub_path(cr);
        for (auto [x, y] : points)
            cairo_line_to(cr, x, y);
        cairo_close_path(cr);
    };
}

PathFn sector(double cx, double cy, double rIn, double rOut, double a0, double a1) {
    // Cairo measures from +x towards +y (down), which is clockwise on screen like a clock angle.
    return [=](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, rOut, radians(a0 - 90), radians(a1 - 90));
        if (rIn > 0)
            cairo_arc_negative(cr, cx, cy, rIn, radians(a1 - 90), radians(a0 - 90));
        else
            cairo_line_to(cr, cx, cy);
        cairo_close_path(cr);
    };
}

PathFn line(double x0, double y0, double x1, double y1) {
    return [=](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
    };
}

} // namespace artgen
