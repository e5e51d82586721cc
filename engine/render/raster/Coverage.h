#pragma once
// Which canvas pixels a transformed rectangle covers: a pixel is covered when its centre maps
// back inside the rectangle [x0, x1) x [y0, y1) of the source space. Shared by images and fills
// so that both follow one rule, and adjacent rectangles neither overlap nor leave gaps.

#include "engine/core/Geometry.h"
#include "engine/render/Canvas.h"

#include <optional>

namespace engine::raster {

struct SourceRect {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class Coverage {
public:
    // Nothing when the transform is degenerate or not finite, or nothing lands inside `clip`.
    static std::optional<Coverage> make(const Affine& canvasFromSource, SourceRect rect,
                                        PixelRect clip);

    int firstRow() const { return firstRow_; }
    int endRow() const { return endRow_; }
    // The covered pixels [begin, end) of row y; false when there are none.
    bool span(int y, int& begin, int& end) const;
    // Covered rows [first, end) outside which no pixel centre maps into `r` (a row to spare
    // on each side); first >= end when none can.
    void rowsNear(const SourceRect& r, int& first, int& end) const;

    // Source point of the canvas point (x, y), and how it moves per canvas pixel in x.
    double sourceX(double x, double y) const { return ia_ * (x - tx_) + ic_ * (y - ty_); }
    double sourceY(double x, double y) const { return ib_ * (x - tx_) + id_ * (y - ty_); }
    double stepX() const { return ia_; }
    double stepY() const { return ib_; }
    bool axisAligned() const { return ib_ == 0 && ic_ == 0; }
    // With an axis-aligned map the covered pixels form one rectangle: this one (maybe empty).
    PixelRect coveredRect() const;

private:
    bool inside(int x, int y) const;

    double ia_ = 1, ib_ = 0, ic_ = 0, id_ = 1, tx_ = 0, ty_ = 0;
    double perIa_ = 1, perIb_ = 0; // 1 / ia_ and 1 / ib_ (0 for a zero step)
    SourceRect rect_;
    PixelRect clip_;
    int firstRow_ = 0, endRow_ = 0;
};

} // namespace engine::raster
