// The transition's clockwise radial wipe.

#include "engine/render/Canvas.h"
#include "engine/render/detail/PixelRows.h"

#include <algorithm>
#include <cmath>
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

} // namespace

void drawRadialWipe(Canvas& canvas, const Image& outgoing, float progress) {
    if (!(progress < 1) || outgoing.width != canvas.width() || outgoing.height != canvas.height() ||
        outgoing.pixels.size() != canvas.target().pixels.size())
        return; // fully swept (or not drawable): the incoming scene shows everywhere
    const PixelRect clip = canvas.clip();
    if (clip.empty())
        return;
    const bool sweeping = progress > 0;
    const double angle = sweeping ? progress * 2 * std::numbers::pi : 0;
    const double limit = sweeping ? turnFromNoon(std::sin(angle), std::cos(angle)) : 0;
    const double cx = canvas.width() / 2.0, cy = canvas.height() / 2.0;
    // Pixel centres left of the centre, then the rest: within each half the angle changes
    // monotonically along a row, so the outgoing scene shows in at most one run per half.
    const int middle = static_cast<int>(std::ceil(cx - 0.5));
    Image& target = canvas.target();
    for (int y = clip.y; y < clip.y + clip.height; ++y) {
        const double up = cy - (y + 0.5);
        // The swept sector [0, progress) already shows the incoming scene.
        auto shows = [&](int x) { return !sweeping || turnFromNoon(x + 0.5 - cx, up) >= limit; };
        auto draw = [&](int begin, int end) {
            if (begin < end)
                pixel::blendImageRow(target.row(y) + static_cast<std::size_t>(begin) * 4,
                                     outgoing.row(y) + static_cast<std::size_t>(begin) * 4,
                                     end - begin);
        };
        const int halves[3] = {clip.x, std::clamp(middle, clip.x, clip.x + clip.width),
                               clip.x + clip.width};
        for (int h = 0; h < 2; ++h) {
            const int begin = halves[h], end = halves[h + 1];
            if (begin >= end)
                continue;
            const int change = firstChange(begin, end, shows);
            if (shows(begin))
                draw(begin, change);
            else
                draw(change, end);
        }
    }
}

} // namespace engine
