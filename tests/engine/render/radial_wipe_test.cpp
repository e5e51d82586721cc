#include "engine/render/Canvas.h"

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
    drawRadialWipe(canvas, outgoing, c.progress);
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
    drawRadialWipe(canvas, outgoing, 0.05f);
    EXPECT_EQ(frame.row(0)[4 * 4 + 3], 0);   // just right of twelve o'clock: swept
    EXPECT_EQ(frame.row(0)[3 * 4 + 3], 255); // just left of it: still outgoing
    EXPECT_EQ(frame.row(3)[7 * 4 + 3], 255); // three o'clock is not reached yet
}

} // namespace
} // namespace engine
