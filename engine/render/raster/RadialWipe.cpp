// The transition's clockwise radial wipe.

#include "engine/render/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace engine {

namespace {

// A cheap stand-in for the clockwise angle from twelve o'clock, in [0, 4): it grows with the
// true angle, so comparing it orders pixels exactly as comparing angles would. (right, up) is the
// offset from the centre with y up.
double turnFromNoon(double right, double up) {
    // The clockwise angle from noon is the usual counter-clockwise angle of (up, right).
    const double x = up, y = right;
    if (x == 0 && y == 0)
        return 0;
    if (y >= 0)
        return x >= 0 ? y / (x + y) : 1 - x / (-x + y);
    return x < 0 ? 2 - y / (-x - y) : 3 + x / (x - y);
}

// The first x in [begin, end) where `shows` differs from shows(begin), given that it changes at
// most once in that range; end when it never does.
template <class Shows> int firstChange(int begin, int end, const Shows& shows) {
    const bool first = shows(begin);
    if (shows(end - 1) == first)
        return end;
    int lo = begin, hi = end - 1; // shows(lo) == first, shows(hi) != first
    while (hi - lo > 1) {
        int mid = lo + (hi - lo) / 2;
        (shows(mid) == first ? lo : hi) = mid;
    }
    return hi;
}

// The sweep as it stands: which pixels still show the outgoing scene.
struct Sweep {
    bool sweeping; // progress > 0: part of the circle is swept
    double limit;  // turnFromNoon of the sweep's edge
    double cx, cy; // the canvas centre
    int middle;    // the first pixel column right of the centre

    Sweep(int width, int height, float progress) {
        sweeping = progress > 0;
        const double angle = sweeping ? progress * 2 * std::numbers::pi : 0;
        limit = sweeping ? turnFromNoon(std::sin(angle), std::cos(angle)) : 0;
        cx = width / 2.0;
        cy = height / 2.0;
        middle = static_cast<int>(std::ceil(cx - 0.5));
    }

    // The swept sector [0, progress) already shows the incoming scene. `up` is the row centre's
    // height above the canvas centre.
    bool shows(int x, double up) const {
        return !sweeping || turnFromNoon(x + 0.5 - cx, up) >= limit;
    }

    // Appends the runs of row y within [x0, x1) that still show the outgoing scene. Pixel centres
    // left of the centre, then the rest: within each half the angle changes monotonically along a
    // row, so the outgoing scene shows in at most one run per half.
    void addRuns(int y, int x0, int x1, std::vector<PixelRun>& runs) const {
        const double up = cy - (y + 0.5);
        auto showsHere = [&](int x) { return shows(x, up); };
        const int halves[3] = {x0, std::clamp(middle, x0, x1), x1};
        for (int h = 0; h < 2; ++h) {
            const int begin = halves[h], end = halves[h + 1];
            if (begin >= end)
                continue;
            const int change = firstChange(begin, end, showsHere);
            if (shows(begin, up))
                runs.push_back({y, begin, change});
            else if (change < end)
                runs.push_back({y, change, end});
        }
    }
};

} // namespace

void radialWipeRuns(int width, int height, PixelRect area, float progress,
                    std::vector<PixelRun>& runs) {
    area = geometry::intersect(area, {0, 0, width, height});
    if (!(progress < 1) || area.empty())
        return; // fully swept
    const Sweep sweep(width, height, progress);
    for (int y = area.y; y < area.y + area.height; ++y)
        sweep.addRuns(y, area.x, area.x + area.width, runs);
}

void copyRuns(Canvas& canvas, const std::vector<PixelRun>& runs, const Image& outgoing,
              int outgoingTop) {
    if (outgoing.width != canvas.width() || outgoing.empty() ||
        outgoing.pixels.size() != static_cast<std::size_t>(outgoing.width) * outgoing.height * 4)
        return; // not drawable
    const PixelRect clip =
        geometry::intersect(canvas.clip(), {0, outgoingTop, outgoing.width, outgoing.height});
    const CanvasRows target = canvas.rows();
    for (PixelRun run : runs) {
        if (run.y < clip.y || run.y >= clip.y + clip.height)
            continue;
        run.begin = std::max(run.begin, clip.x);
        run.end = std::min(run.end, clip.x + clip.width);
        if (run.begin < run.end)
            std::memcpy(target.row(run.y) + static_cast<std::size_t>(run.begin) * 4,
                        outgoing.row(run.y - outgoingTop) + static_cast<std::size_t>(run.begin) * 4,
                        static_cast<std::size_t>(run.end - run.begin) * 4);
    }
}

void drawRadialWipe(Canvas& canvas, const Image& outgoing, int outgoingTop, float progress) {
    std::vector<PixelRun> runs;
    radialWipeRuns(
        canvas.width(), canvas.height(),
        geometry::intersect(canvas.clip(), {0, outgoingTop, outgoing.width, outgoing.height}),
        progress, runs);
    copyRuns(canvas, runs, outgoing, outgoingTop);
}

} // namespace engine
