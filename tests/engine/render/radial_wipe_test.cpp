#include "engine/render/Canvas.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace engine {
namespace {

// Which quadrants still show the outgoing scene, as a 2x2 map: top-left, top-right,
// bottom-left, bottom-right (screen orientation).
struct Case {
    float progress;
    bool topLeft, topRight, bottomLeft, bottomRight;
};

class RadialWipe : public ::testing::TestWithParam<Case> {};

TEST_P(RadialWipe, SweepsClockwiseFromNoon) {
    const Case c = GetParam();
    Image frame(8, 8); // the incoming scene: transparent
    Image outgoing(8, 8);
    std::fill(outgoing.pixels.begin(), outgoing.pixels.end(), 255);
    Canvas canvas(frame);
    drawRadialWipe(canvas, outgoing, 0, c.progress);
    auto shows = [&](int x, int y) { return frame.row(y)[x * 4 + 3] == 255; };
    // Sample well inside each quadrant, away from the sweep's edge.
    const bool expected[2][2] = {{c.topLeft, c.topRight}, {c.bottomLeft, c.bottomRight}};
    for (int qy = 0; qy < 2; ++qy)
        for (int qx = 0; qx < 2; ++qx) {
            int x = qx ? 6 : 1, y = qy ? 6 : 1;
            EXPECT_EQ(shows(x, y), expected[qy][qx]) << "quadrant " << qx << "," << qy;
        }
}

INSTANTIATE_TEST_SUITE_P(Progress, RadialWipe,
                         ::testing::Values(Case{0, true, true, true, true},
                                           Case{0.25f, true, false, true, true},
                                           Case{0.5f, true, false, true, false},
                                           Case{0.75f, true, false, false, false},
                                           Case{1, false, false, false, false}));

TEST(RadialWipeEdge, JustPastNoonTakesOnlyTheRightOfTwelve) {
    Image frame(8, 8), outgoing(8, 8);
    std::fill(outgoing.pixels.begin(), outgoing.pixels.end(), 255);
    Canvas canvas(frame);
    drawRadialWipe(canvas, outgoing, 0, 0.05f);
    EXPECT_EQ(frame.row(0)[4 * 4 + 3], 0);   // just right of twelve o'clock: swept
    EXPECT_EQ(frame.row(0)[3 * 4 + 3], 255); // just left of it: still outgoing
    EXPECT_EQ(frame.row(3)[7 * 4 + 3], 255); // three o'clock is not reached yet
}

TEST(RadialWipeEdge, EveryPixelFollowsItsAngleOnOddSizes) {
    // Odd sizes put pixel centres on the axes through the centre, the awkward cases.
    const int w = 37, h = 23;
    Image outgoing(w, h);
    std::fill(outgoing.pixels.begin(), outgoing.pixels.end(), 255);
    for (float progress : {0.1f, 0.3f, 0.5f, 0.55f, 0.8f, 0.95f}) {
        Image frame(w, h);
        Canvas canvas(frame);
        drawRadialWipe(canvas, outgoing, 0, progress);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double right = x + 0.5 - w / 2.0, up = h / 2.0 - (y + 0.5);
                double degrees = std::atan2(right, up) * 180 / 3.14159265358979;
                if (degrees < 0)
                    degrees += 360;
                if (right == 0 && up == 0)
                    continue;
                if (std::fabs(degrees - progress * 360) < 0.5)
                    continue; // on the edge of the sweep
                bool outgoingShows = degrees >= progress * 360;
                EXPECT_EQ(frame.row(y)[x * 4 + 3] == 255, outgoingShows)
                    << "progress " << progress << " at " << x << "," << y;
            }
    }
}

} // namespace
} // namespace engine
