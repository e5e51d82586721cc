#include "engine/render/tiles/VisibleRuns.h"

#include <cmath>

namespace engine::raster {

namespace {

// The filter footprint of sample k: its pixel and the next on both axes, clamped as filtering
// clamps them.
struct Footprint {
    int x0, y0, x1, y1;
};
Footprint footprint(const SampleAxis& u, const SampleAxis& v, int k) {
    return {u.index(k), v.index(k), u.index(k, 1), v.index(k, 1)};
}

} // namespace

void clipToBox(const WindowTiles& t, const SampleAxis& u, const SampleAxis& v, int& from, int& to) {
    auto meets = [&](int k) {
        const Footprint f = footprint(u, v, k);
        return f.x1 >= t.boxX0 && f.x0 < t.boxX1 && f.y1 >= t.boxY0 && f.y0 < t.boxY1;
    };
    // The estimate errs by far less than its margins, so it holds the whole run.
    double lo = from, hi = to;
    auto limit = [&](const SampleAxis& a, int min, int max) {
        const double base = a.start / pixel::kFixedOne, slope = a.step / pixel::kFixedOne;
        // Sample k can meet [min, max) when its pixel lies in [min - 1, max).
        if (slope == 0) {
            if (base < min - 1 || base >= max)
                hi = lo - 1;
            return;
        }
        const double reciprocal = 1 / slope;
        const double t1 = (min - 1 - base) * reciprocal, t2 = (max - base) * reciprocal;
        lo = std::max(lo, std::min(t1, t2));
        hi = std::min(hi, std::max(t1, t2));
    };
    // Clamping pins samples beyond the window's edge to the edge pixel: no bound on that side.
    limit(u, t.boxX0 > u.lo ? t.boxX0 : INT32_MIN / 2, t.boxX1 < u.hi ? t.boxX1 : INT32_MAX / 2);
    limit(v, t.boxY0 > v.lo ? t.boxY0 : INT32_MIN / 2, t.boxY1 < v.hi ? t.boxY1 : INT32_MAX / 2);
    const int first = from, last = to;
    if (hi >= lo) {
        from = static_cast<int>(std::clamp(std::floor(lo) - 1, double(first), double(last)));
        to = static_cast<int>(std::clamp(std::floor(hi) + 2, double(from), double(last)));
    } else {
        from = to = first;
    }
    while (from < to && !meets(from))
        ++from;
    while (to > from && !meets(to - 1))
        --to;
}

} // namespace engine::raster
