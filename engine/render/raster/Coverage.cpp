#include "engine/render/raster/Coverage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine::raster {

namespace {

// Steeper than this (a source pixel shrunk below a millionth of a canvas pixel) draws nothing;
// it also keeps the fixed-point sampling steps far from overflow.
constexpr double kMaxStep = 1 << 20;

// Clamps before converting so that huge, infinite or NaN bounds stay defined.
int toPixel(double v, int lo, int hi) {
    if (!(v > lo))
        return lo;
    return v < hi ? static_cast<int>(v) : hi;
}

// Narrows [lo, hi] to the t where base + slope * t lies in [min, max), about: the callers widen
// it by a pixel and settle its ends with exact tests. `reciprocal` is 1 / slope.
void limit(double base, double slope, double reciprocal, double min, double max, double& lo,
           double& hi) {
    if (slope == 0) {
        if (base < min || base >= max)
            hi = lo - 1;
        return;
    }
    double t1 = (min - base) * reciprocal, t2 = (max - base) * reciprocal;
    lo = std::max(lo, std::min(t1, t2));
    hi = std::min(hi, std::max(t1, t2));
}

} // namespace

std::optional<Coverage> Coverage::make(const Affine& m, SourceRect rect, PixelRect clip) {
    if (clip.empty() || !(rect.x1 > rect.x0) || !(rect.y1 > rect.y0))
        return std::nullopt;
    double a = m.a, b = m.b, c = m.c, d = m.d;
    double det = a * d - b * c;
    if (!std::isfinite(det) || det == 0 || !std::isfinite(m.tx) || !std::isfinite(m.ty))
        return std::nullopt;
    Coverage cov;
    cov.ia_ = d / det;
    cov.ic_ = -c / det;
    cov.ib_ = -b / det;
    cov.id_ = a / det;
    for (double s : {cov.ia_, cov.ib_, cov.ic_, cov.id_})
        if (!(std::fabs(s) <= kMaxStep))
            return std::nullopt;
    // Rows find their spans by these, once per row: multiplying is cheaper than dividing.
    cov.perIa_ = cov.ia_ != 0 ? 1 / cov.ia_ : 0;
    cov.perIb_ = cov.ib_ != 0 ? 1 / cov.ib_ : 0;
    cov.tx_ = m.tx;
    cov.ty_ = m.ty;
    cov.rect_ = rect;
    cov.clip_ = clip;

    double minY = INFINITY, maxY = -INFINITY;
    for (double sx : {rect.x0, rect.x1})
        for (double sy : {rect.y0, rect.y1}) {
            double y = b * sx + d * sy + m.ty;
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    int clipEnd = clip.y + clip.height;
    cov.firstRow_ = toPixel(std::floor(minY - 0.5), clip.y, clipEnd);
    cov.endRow_ = toPixel(std::floor(maxY + 0.5) + 1, clip.y, clipEnd);
    if (cov.firstRow_ >= cov.endRow_)
        return std::nullopt;
    return cov;
}

bool Coverage::inside(int x, int y) const {
    double px = x + 0.5, py = y + 0.5;
    double sx = sourceX(px, py), sy = sourceY(px, py);
    return sx >= rect_.x0 && sx < rect_.x1 && sy >= rect_.y0 && sy < rect_.y1;
}

PixelRect Coverage::coveredRect() const {
    // Source x then depends on canvas x alone and source y on canvas y alone.
    auto insideX = [&](int x) {
        double sx = ia_ * (x + 0.5 - tx_);
        return sx >= rect_.x0 && sx < rect_.x1;
    };
    auto insideY = [&](int y) {
        double sy = id_ * (y + 0.5 - ty_);
        return sy >= rect_.y0 && sy < rect_.y1;
    };
    double lo = clip_.x - 1, hi = clip_.x + clip_.width + 1;
    limit(-ia_ * (tx_ - 0.5), ia_, perIa_, rect_.x0, rect_.x1, lo, hi);
    if (!(hi >= lo))
        return {};
    int clipEnd = clip_.x + clip_.width;
    int x0 = toPixel(std::floor(lo) - 1, clip_.x, clipEnd);
    int x1 = toPixel(std::floor(hi) + 2, clip_.x, clipEnd);
    while (x0 < x1 && !insideX(x0))
        ++x0;
    while (x1 > x0 && !insideX(x1 - 1))
        --x1;
    int y0 = firstRow_, y1 = endRow_;
    while (y0 < y1 && !insideY(y0))
        ++y0;
    while (y1 > y0 && !insideY(y1 - 1))
        --y1;
    if (x0 >= x1 || y0 >= y1)
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

void Coverage::rowsNear(const SourceRect& r, int& first, int& end) const {
    // Canvas y from source: the second row of the inverse of the canvas-to-source map.
    const double det = ia_ * id_ - ic_ * ib_;
    const double b = -ib_ / det, d = ia_ / det;
    double minY = INFINITY, maxY = -INFINITY;
    for (double sx : {r.x0, r.x1})
        for (double sy : {r.y0, r.y1}) {
            const double y = b * sx + d * sy + ty_;
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    first = firstRow_;
    end = endRow_;
    if (!(minY <= maxY)) // not finite: keep every row
        return;
    first = toPixel(std::floor(minY) - 2, firstRow_, endRow_);
    end = toPixel(std::floor(maxY) + 3, first, endRow_);
}

bool Coverage::span(int y, int& begin, int& end) const {
    // Along the row the source point moves linearly, so the covered pixels form one run: bound
    // it analytically, then settle the ends with the exact per-pixel test.
    double py = y + 0.5;
    double baseX = sourceX(0.5, py), baseY = sourceY(0.5, py);
    double lo = clip_.x - 1, hi = clip_.x + clip_.width + 1;
    limit(baseX, ia_, perIa_, rect_.x0, rect_.x1, lo, hi);
    limit(baseY, ib_, perIb_, rect_.y0, rect_.y1, lo, hi);
    if (!(hi >= lo))
        return false;
    int clipEnd = clip_.x + clip_.width;
    begin = toPixel(std::floor(lo) - 1, clip_.x, clipEnd);
    end = toPixel(std::floor(hi) + 2, clip_.x, clipEnd);
    while (begin < end && !inside(begin, y))
        ++begin;
    while (end > begin && !inside(end - 1, y))
        --end;
    return begin < end;
}

} // namespace engine::raster
