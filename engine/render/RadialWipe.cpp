// The transition's clockwise radial wipe.

#include "engine/render/Canvas.h"
#include "engine/render/PixelMath.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

// A cheap stand-in for the clockwise angle from twelve o'clock, in [0, 4): it grows with the
// true angle, so comparing it orders pixels exactly as comparing angles would. (right, up) is the
// offset from the centre with y up.
double turnFromNoon(double right, double up) {
    // The angle from twelve o'clock clockwise is the usual counter-clockwise angle of (up, right).
    double x = up, y = right;
    if (x == 0 && y == 0)
        return 0;
    if (y >= 0)
        return x >= 0 ? y / (x + y) : 1 - x / (-x + y);
    return x < 0 ? 2 - y / (-x - y) : 3 + x / (x - y);
}

} // namespace

void drawRadialWipe(Canvas& canvas, const Image& outgoing, float progress) {
    if (!(progress < 1) || outgoing.width != canvas.width() || outgoing.height != canvas.height() ||
        outgoing.pixels.size() != canvas.target().pixels.size())
        return; // fully swept (or not drawable): the incoming scene shows everywhere
    PixelRect clip = canvas.clip();
    if (clip.empty())
        return;
    double angle = progress > 0 ? progress * 2 * std::numbers::pi : 0;
    double limit = progress > 0 ? turnFromNoon(std::sin(angle), std::cos(angle)) : 0;
    double cx = canvas.width() / 2.0, cy = canvas.height() / 2.0;
    Image& target = canvas.target();
    for (int y = clip.y; y < clip.y + clip.height; ++y) {
        double up = cy - (y + 0.5);
        const uint8_t* src = outgoing.row(y) + static_cast<std::size_t>(clip.x) * 4;
        uint8_t* dst = target.row(y) + static_cast<std::size_t>(clip.x) * 4;
        for (int x = clip.x; x < clip.x + clip.width; ++x, src += 4, dst += 4) {
            // The swept sector [0, progress) already shows the incoming scene.
            if (progress > 0 && turnFromNoon(x + 0.5 - cx, up) < limit)
                continue;
            pixel::blendPixel(dst, pixel::load(src));
        }
    }
}

} // namespace engine
