#include "ShapeFrames.h"

#include "Draw.h"
#include "Region.h"

#include <cmath>

namespace artgen {

namespace {

// The box and the proportions every figure shares. Clock angles: 0 at the top, clockwise.
constexpr double S = kShapeBox;
constexpr double C = S / 2;              // the centre of every frame, where pieces set at c meet
constexpr double R = S / 2;              // outer radius of every round figure
constexpr double kRingInner = 0.75 * R;  // the disc drawn at scale 0.75 fills the ring's hole
constexpr double kHub = 0.45 * R;        // centre disc; closes the gaps between D1's small circles
constexpr double kSatellite = 0.4 * R;   // a circle drawn at scale 0.4 ...
constexpr double kSatelliteAt = 0.6 * R; // ... and set 0.75 of its height from c
constexpr double kCell = S / 3;          // the 3 x 3 tiling
constexpr double kCrossGap = 16;         // half the width of the cross left between quarter tiles
constexpr double kStarInner = R / 1.7320508075688772; // hexagram: inner hexagon radius R / sqrt 3

// Scaled pieces (the square and the disc) carry a heavier line so it still reads at half size.
constexpr double kLine = 3;
constexpr double kScaledLine = 4;

Region area(std::vector<PathFn> include, std::vector<PathFn> exclude = {},
            std::vector<PathFn> marks = {}) {
    return {std::move(include), std::move(exclude), std::move(marks)};
}

std::pair<double, double> at(double r, double a) {
    return clockPoint(C, C, r, a);
}

} // namespace

std::map<std::string, StraightImage> drawShapeFrames() {
    std::map<std::string, StraightImage> frames;
    for (const auto& [name, area] : shapeAreas())
        frames[name] = renderRegion(area.region, kShapeBox, area.outline);
    return frames;
}

std::map<std::string, ShapeArea> shapeAreas() {
    std::map<std::string, ShapeArea> areas;
    auto add = [&](const char* name, const Region& region, double outline = kLine) {
        areas[name] = {region, outline};
    };

    // Whole square and disc: scaled and offset by quarters of the box, so they fill it exactly.
    add("shape_rect.png", area({rect(0, 0, S, S)}), kScaledLine);
    add("shape_circle.png", area({disc(C, C, R)}), kScaledLine);

    // Halves and quarters drawn in the whole box, turned about its centre.
    add("shape_circle_half.png", area({sector(C, C, 0, R, 270, 450)}));
    add("shape_annulus_half.png", area({sector(C, C, kRingInner, R, 270, 450)}));
    add("shape_circle_quarter.png", area({sector(C, C, 0, R, 0, 90)}));
    add("shape_annulus_quarter.png", area({sector(C, C, kRingInner, R, 0, 90)}));

    // H1: two slices of 120 and 60 degrees, each also turned half round.
    add("shape_circle_sector3_in.png", area({sector(C, C, 0, R, 0, 120)}));
    add("shape_circle_sector4_in.png", area({sector(C, C, 0, R, 120, 180)}));

    // The 3 x 3 tiling: rounded corner cell (top left), edge cell (top middle), centre cell.
    add("shape_circle_corner.png", area({sector(kCell, kCell, 0, kCell, 270, 360)}));
    add("shape_fly.png", area({rect(kCell, 0, kCell, kCell)}));
    add("shape_rect_center.png", area({rect(kCell, kCell, kCell, kCell)}));

    // H4: the square cut along both diagonals. The square lies under three triangles (left, top,
    // bottom); its lines mark the right-hand triangle that stays open.
    add("shape_rect2.png", area({rect(0, 0, S, S)}, {}, {line(C, C, S, 0), line(C, C, S, S)}));
    add("shape_triangle3.png", area({polygon({{0, 0}, {C, C}, {0, S}})}));
    add("shape_triangle2.png", area({polygon({{0, 0}, {S, 0}, {C, C}})}));

    // H7: quarter tiles that leave a cross of the disc below them open.
    add("shape_circle_part_quarter.png",
        area({disc(C, C, R), rect(C + kCrossGap, 0, S, C - kCrossGap)}));

    // D1: the disc's top-left quarter around the two small circles above and left of c, under the
    // centre disc.
    add("shape_circle_part_1_side.png",
        area({disc(C, C, R), rect(0, 0, C, C)},
             {disc(C, C - kSatelliteAt, kSatellite), disc(C - kSatelliteAt, C, kSatellite),
              disc(C, C, kHub)}));
    add("shape_circle_circle_in.png", area({disc(C, C, kHub)}));

    // D2: ring quarters around an inner disc cut into a centre diamond and four quarters. The inner
    // quarter's frame is a quarter turn behind the ring quarter's (ring top right, inner top left),
    // which is how the figure's neighbour lists pair them.
    const double diamond = 0.63 * kRingInner;
    const PathFn diamondPath =
        polygon({{C, C - diamond}, {C + diamond, C}, {C, C + diamond}, {C - diamond, C}});
    add("shpae_circle_part_1_in.png", area({sector(C, C, 0, kRingInner, 270, 360)}, {diamondPath}));
    add("shape_circle_rect_in.png", area({diamondPath}));

    // D3: quarter tiles of a ring between the centre disc and the rim, leaving a cross and a rim of
    // the disc below open.
    add("shpae_circle_part_2_in.png",
        area({sector(C, C, kHub, 0.8 * R, 0, 90), rect(C + kCrossGap, 0, S, C - kCrossGap)}));

    // D4: the left quarter as a triangle from c and the cap beyond its chord; 45-degree slices.
    auto [lx0, ly0] = at(R, 225);
    auto [lx1, ly1] = at(R, 315);
    add("shape_circle_tri_in.png", area({polygon({{C, C}, {lx0, ly0}, {lx1, ly1}})}));
    add("shape_circle_arc_in.png", area({disc(C, C, R), rect(0, 0, lx0, S)}));
    add("shape_circle_sector_in.png", area({sector(C, C, 0, R, 315, 360)}));

    // D5: a hexagram in the disc. Star point (pointing up), the cap between two points (at 30
    // degrees), the inner hexagon.
    auto [px, py] = at(R, 0);
    auto [bx0, by0] = at(kStarInner, 330);
    auto [bx1, by1] = at(kStarInner, 30);
    add("shape_circle_tri2_in.png", area({polygon({{px, py}, {bx1, by1}, {bx0, by0}})}));
    std::vector<std::pair<double, double>> hexagon;
    for (int k = 0; k < 6; ++k)
        hexagon.push_back(at(kStarInner, 30 + 60 * k));
    add("shape_circle_hexagon_in.png", area({polygon(hexagon)}));
    // The cap: the rim between two star points and the hexagon corner between them.
    auto [vx, vy] = at(kStarInner, 30);
    add("shape_circle_sector2_in.png", area({[=](cairo_t* cr) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, C, C, R, radians(0 - 90), radians(60 - 90));
            cairo_line_to(cr, vx, vy);
            cairo_close_path(cr);
        }}));
    return areas;
}

} // namespace artgen
