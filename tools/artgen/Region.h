#pragma once
// A piece's area built from simple paths: the intersection of the included paths minus the excluded
// ones. Drawn white with a dark outline that lies just inside the area's edge, so two pieces that
// meet show one seam of two outlines and nothing shows outside a piece.

#include "Draw.h"
#include "StraightImage.h"

#include <cairo.h>
#include <functional>
#include <vector>

namespace artgen {

using PathFn = std::function<void(cairo_t*)>; // appends closed sub-paths in frame pixels (y down)

struct Region {
    std::vector<PathFn> include; // intersected
    std::vector<PathFn> exclude; // subtracted
    std::vector<PathFn> marks;   // extra lines drawn inside the area (open or closed paths)
};

// Renders the region into a size x size frame, outline `outline` units wide inside the edge.
StraightImage renderRegion(const Region& region, int size, double outline);
// The same region as paths on any surface (an SVG's, say): filled with `fill`, its outline in
// `ink`, in the current user space.
void drawRegion(cairo_t* cr, const Region& region, double outline, Rgb fill, Rgb ink);

// Path helpers. Angles are clock angles in degrees: 0 at the top, growing clockwise on screen.
PathFn disc(double cx, double cy, double r);
PathFn rect(double x, double y, double w, double h);
PathFn polygon(std::vector<std::pair<double, double>> points);
// The ring sector between two radii (rIn = 0: a pie slice) from clock angle a0 to a1.
PathFn sector(double cx, double cy, double rIn, double rOut, double a0, double a1);
PathFn line(double x0, double y0, double x1, double y1);

// The point at clock angle a and distance r from (cx, cy).
std::pair<double, double> clockPoint(double cx, double cy, double r, double a);

} // namespace artgen
