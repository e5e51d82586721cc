/*
 * Holds the figures as tables and works out where their pieces go. A row gives the frame, the kind
 * and factor of scaling, the rotation, an offset rule and the numbers, counted from 1, of the
 * pieces it must differ from. placePiece turns a row and a frame size into scale, rotation and
 * offset, leaving the distance to pieceOffset. The tables are built on first use and live until
 * the program ends, so references and pointers to them stay valid.
 */
#include "FigureCatalogue.h"

namespace {

using Scale = PieceDef::Scale;
using O = OffsetRule;

// Short spellings so each table row reads like one line of the catalogue.
constexpr Scale kOne = Scale::None;
// Applies the row's factor to both axes, while the two names below apply it to one axis and leave
// the other at its default.
constexpr Scale kAll = Scale::Uniform;
constexpr Scale kX = Scale::XOnly;
constexpr Scale kY = Scale::YOnly;

constexpr const char* kRect = "shape_rect.png";
constexpr const char* kCircle = "shape_circle.png";

} // namespace

// The first set, in playing order. A link is written once, on one of its two pieces, and the lists
// differ in strictness: in E8 each circle names all earlier ones, so no two of the four may match,
// while in E9 each stripe names only the one above it, so nothing ties stripe 3 to stripe 1. The
// scale and the offset rule of a row belong together: half-size pieces use the half, quarter, cell
// and apex rules, and quarter-height ones the stripe rules.
const std::vector<FigureDef>& easyFigures() {
    // clang-format off
    static const std::vector<FigureDef> figures = {
        {"E1", {{kRect,   kOne, 1.0f,  0, O::None, {}}}},
        {"E2", {{kCircle, kOne, 1.0f,  0, O::None, {}}}},
        {"E3", {{kRect,   kX,   0.5f,  0, O::HalfLeft,  {}},
                {kRect,   kX,   0.5f,  0, O::HalfRight, {1}}}},
        {"E4", {{"shape_circle_half.png", kOne, 1.0f,   0, O::None, {}},
                {"shape_circle_half.png", kOne, 1.0f, 180, O::None, {1}}}},
        {"E5", {{kCircle, kAll, 0.5f,  0, O::TriangleApex,     {}},
                {kCircle, kAll, 0.5f,  0, O::QuarterDownLeft,  {1}},
                {kCircle, kAll, 0.5f,  0, O::QuarterDownRight, {1, 2}}}},
        {"E6", {{kRect,   kAll, 0.5f,  0, O::QuarterUp,        {}},
                {kRect,   kAll, 0.5f,  0, O::QuarterDownLeft,  {1}},
                {kRect,   kAll, 0.5f,  0, O::QuarterDownRight, {1, 2}}}},
        {"E7", {{"shape_annulus_half.png", kOne, 1.0f,    0, O::None, {}},
                {"shape_annulus_half.png", kOne, 1.0f,  180, O::None, {1}},
                {kCircle,                  kAll, 0.75f,   0, O::None, {1, 2}}}},
        {"E8", {{kCircle, kAll, 0.5f,  0, O::QuarterUpLeft,    {}},
                {kCircle, kAll, 0.5f,  0, O::QuarterUpRight,   {1}},
                {kCircle, kAll, 0.5f,  0, O::QuarterDownRight, {1, 2}},
                {kCircle, kAll, 0.5f,  0, O::QuarterDownLeft,  {1, 2, 3}}}},
        {"E9", {{kRect,   kY,   0.25f, 0, O::StripeTop,    {}},
                {kRect,   kY,   0.25f, 0, O::StripeUpper,  {1}},
                {kRect,   kY,   0.25f, 0, O::StripeLower,  {2}},
                {kRect,   kY,   0.25f, 0, O::StripeBottom, {3}}}},
        {"E10", {{"shape_circle_quarter.png", kOne, 1.0f,   0, O::None, {}},
                 {"shape_circle_quarter.png", kOne, 1.0f,  90, O::None, {1}},
                 {"shape_circle_quarter.png", kOne, 1.0f, 180, O::None, {1, 2}},
                 {"shape_circle_quarter.png", kOne, 1.0f, 270, O::None, {1, 2, 3}}}},
        {"E11", {{kRect,  kAll, 0.5f,  0, O::CellUpLeft,    {}},
                 {kRect,  kAll, 0.5f,  0, O::CellUpRight,   {1}},
                 {kRect,  kAll, 0.5f,  0, O::CellDownRight, {1, 2}},
                 {kRect,  kAll, 0.5f,  0, O::CellDownLeft,  {1, 2, 3}}}},
    };
    // clang-format on
    return figures;
}

// No row here uses an offset, so pieces differ only by frame, scale and rotation; H3 gets four
// pieces from one frame by quarter turns. Lists refer to row positions: inserting or moving a row
// means renumbering the lists of that figure. In H6 the turns run 0, 90, 270, 180, so piece 7 is
// the corner turned by 270 and piece 9 the one turned by 180. In H3, H5 and H7 each piece names
// all earlier ones, so their five pieces need all five palette colours.
const std::vector<FigureDef>& hardFigures() {
    // Every piece sits at c; the frames themselves place the shapes.
    // clang-format off
    static const std::vector<FigureDef> figures = {
        {"H1", {{"shape_circle_sector3_in.png", kOne, 1.0f,   0, O::None, {}},
                {"shape_circle_sector4_in.png", kOne, 1.0f,   0, O::None, {1}},
                {"shape_circle_sector3_in.png", kOne, 1.0f, 180, O::None, {1, 2}},
                {"shape_circle_sector4_in.png", kOne, 1.0f, 180, O::None, {1, 2, 3}}}},
        // Piece 2 names piece 3, the one list in the catalogue that names a later piece.
        {"H2", {{"shape_annulus_half.png", kOne, 1.0f,    0, O::None, {}},
                {"shape_circle_half.png",  kAll, 0.75f,   0, O::None, {1, 3}},
                {"shape_annulus_half.png", kOne, 1.0f,  180, O::None, {1}},
                {"shape_circle_half.png",  kAll, 0.75f, 180, O::None, {1, 3, 2}}}},
        {"H3", {{"shape_fly.png",         kOne, 1.0f,   0, O::None, {}},
                {"shape_fly.png",         kOne, 1.0f,  90, O::None, {1}},
                {"shape_fly.png",         kOne, 1.0f, 180, O::None, {1, 2}},
                {"shape_fly.png",         kOne, 1.0f, 270, O::None, {1, 2, 3}},
                {"shape_rect_center.png", kOne, 1.0f,   0, O::None, {1, 2, 3, 4}}}},
        {"H4", {{"shape_rect2.png",     kOne, 1.0f,   0, O::None, {}},
                {"shape_triangle3.png", kOne, 1.0f,   0, O::None, {1}},
                {"shape_triangle2.png", kOne, 1.0f,   0, O::None, {1, 2}},
                {"shape_triangle2.png", kOne, 1.0f, 180, O::None, {1, 2, 3}}}},
        {"H5", {{"shape_annulus_quarter.png", kOne, 1.0f,    0, O::None, {}},
                {"shape_annulus_quarter.png", kOne, 1.0f,   90, O::None, {1}},
                {"shape_annulus_quarter.png", kOne, 1.0f,  180, O::None, {1, 2}},
                {"shape_annulus_quarter.png", kOne, 1.0f,  270, O::None, {1, 2, 3}},
                {kCircle,                     kAll, 0.75f,   0, O::None, {1, 2, 3, 4}}}},
        {"H6", {{"shape_circle_corner.png", kOne, 1.0f,   0, O::None, {}},
                {"shape_fly.png",           kOne, 1.0f,   0, O::None, {1}},
                {"shape_circle_corner.png", kOne, 1.0f,  90, O::None, {2}},
                {"shape_fly.png",           kOne, 1.0f,  90, O::None, {2, 3}},
                {"shape_rect_center.png",   kOne, 1.0f,   0, O::None, {1, 2, 3, 4}},
                {"shape_fly.png",           kOne, 1.0f, 270, O::None, {1, 2, 4, 5}},
                {"shape_circle_corner.png", kOne, 1.0f, 270, O::None, {6}},
                {"shape_fly.png",           kOne, 1.0f, 180, O::None, {4, 5, 6, 7}},
                {"shape_circle_corner.png", kOne, 1.0f, 180, O::None, {4, 5, 8}}}},
        {"H7", {{kCircle,                          kOne, 1.0f,   0, O::None, {}},
                {"shape_circle_part_quarter.png", kOne, 1.0f,   0, O::None, {1}},
                {"shape_circle_part_quarter.png", kOne, 1.0f,  90, O::None, {1, 2}},
                {"shape_circle_part_quarter.png", kOne, 1.0f, 180, O::None, {1, 2, 3}},
                {"shape_circle_part_quarter.png", kOne, 1.0f, 270, O::None, {1, 2, 3, 4}}}},
    };
    // clang-format on
    return figures;
}

// The figures with the most pieces. D5 has thirteen: two frames, each turned to the six multiples
// of 60 degrees, and one hexagon. In D1 piece 9 names all eight others, so those may use at most
// four of the five palette colours between them. Frame names reach the piece factory exactly as
// spelled, shpae included, so a name can change only together with its picture.
const std::vector<FigureDef>& difficultFigures() {
    // clang-format off
    static const std::vector<FigureDef> figures = {
        {"D1", {{"shape_circle_part_1_side.png", kOne, 1.0f,   0, O::None,           {}},
                {kCircle,                        kAll, 0.4f,   0, O::SatelliteUp,    {1}},
                {"shape_circle_part_1_side.png", kOne, 1.0f,  90, O::None,           {2}},
                {kCircle,                        kAll, 0.4f,   0, O::SatelliteLeft,  {1}},
                {kCircle,                        kAll, 0.4f,   0, O::SatelliteRight, {3}},
                {"shape_circle_part_1_side.png", kOne, 1.0f, 270, O::None,           {4}},
                {kCircle,                        kAll, 0.4f,   0, O::SatelliteDown,  {6}},
                {"shape_circle_part_1_side.png", kOne, 1.0f, 180, O::None,           {5, 7}},
                {"shape_circle_circle_in.png",   kOne, 1.0f,   0, O::None,           {1, 2, 3, 4, 5, 6, 7, 8}}}},
        // Piece 7 has no list of its own; pieces 8 and 9 name it.
        {"D2", {{"shape_annulus_quarter.png",  kOne, 1.0f, 270, O::None, {}},
                {"shape_annulus_quarter.png",  kOne, 1.0f,   0, O::None, {1}},
                {"shpae_circle_part_1_in.png", kOne, 1.0f,   0, O::None, {1}},
                {"shpae_circle_part_1_in.png", kOne, 1.0f,  90, O::None, {2}},
                {"shape_annulus_quarter.png",  kOne, 1.0f, 180, O::None, {1}},
                {"shpae_circle_part_1_in.png", kOne, 1.0f, 270, O::None, {5}},
                {"shpae_circle_part_1_in.png", kOne, 1.0f, 180, O::None, {}},
                {"shape_annulus_quarter.png",  kOne, 1.0f,  90, O::None, {2, 5, 7}},
                {"shape_circle_rect_in.png",   kOne, 1.0f,   0, O::None, {3, 4, 6, 7}}}},
        {"D3", {{kCircle,                      kOne, 1.0f,   0, O::None, {}},
                {"shpae_circle_part_2_in.png", kOne, 1.0f,   0, O::None, {1}},
                {"shpae_circle_part_2_in.png", kOne, 1.0f,  90, O::None, {1}},
                {"shpae_circle_part_2_in.png", kOne, 1.0f, 180, O::None, {1}},
                {"shpae_circle_part_2_in.png", kOne, 1.0f, 270, O::None, {1}},
                {"shape_circle_circle_in.png", kOne, 1.0f,   0, O::None, {1, 2, 3, 4, 5}}}},
        {"D4", {{"shape_circle_arc_in.png",    kOne, 1.0f,   0, O::None, {}},
                {"shape_circle_tri_in.png",    kOne, 1.0f,   0, O::None, {1}},
                {"shape_circle_sector_in.png", kOne, 1.0f,   0, O::None, {2}},
                {"shape_circle_sector_in.png", kOne, 1.0f,  45, O::None, {3}},
                {"shape_circle_sector_in.png", kOne, 1.0f, 225, O::None, {2}},
                {"shape_circle_sector_in.png", kOne, 1.0f, 180, O::None, {5}},
                {"shape_circle_tri_in.png",    kOne, 1.0f, 180, O::None, {4, 6}},
                {"shape_circle_arc_in.png",    kOne, 1.0f, 180, O::None, {7}}}},
        // Piece 10 gets two neighbour calls, (6, 7, 8) and then (6, 8), kept in call order.
        {"D5", {{"shape_circle_sector2_in.png", kOne, 1.0f, 120, O::None, {}},
                {"shape_circle_tri2_in.png",    kOne, 1.0f, 180, O::None, {1}},
                {"shape_circle_sector2_in.png", kOne, 1.0f, 180, O::None, {1, 2}},
                {"shape_circle_sector2_in.png", kOne, 1.0f,  60, O::None, {1}},
                {"shape_circle_tri2_in.png",    kOne, 1.0f, 120, O::None, {1, 2, 4}},
                {"shape_circle_hexagon_in.png", kOne, 1.0f,   0, O::None, {1, 2, 3, 4, 5}},
                {"shape_circle_tri2_in.png",    kOne, 1.0f, 240, O::None, {2, 3, 6}},
                {"shape_circle_sector2_in.png", kOne, 1.0f, 240, O::None, {3, 6, 7}},
                {"shape_circle_tri2_in.png",    kOne, 1.0f,  60, O::None, {4, 5, 6}},
                {"shape_circle_tri2_in.png",    kOne, 1.0f, 300, O::None, {6, 7, 8, 6, 8}},
                {"shape_circle_sector2_in.png", kOne, 1.0f,   0, O::None, {6, 9}},
                {"shape_circle_tri2_in.png",    kOne, 1.0f,   0, O::None, {6, 9, 10, 11}},
                {"shape_circle_sector2_in.png", kOne, 1.0f, 300, O::None, {6, 8, 10, 12}}}},
    };
    // clang-format on
    return figures;
}

// Lists the sets one after another: entries 0 to 10 are easy, 11 to 17 hard and 18 to 22
// difficult. The pointers lead into the static tables, so the caller owns nothing and may keep
// them.
std::vector<const FigureDef*> allFigures() {
    std::vector<const FigureDef*> all;
    // The loop runs over addresses of the tables. Copying the vectors here would leave the
    // collected pointers dangling once the copies were gone.
    for (const auto* set : {&easyFigures(), &hardFigures(), &difficultFigures()})
        for (const FigureDef& figure : *set)
            all.push_back(&figure);
    return all;
}

// Gives the distance from the figure's centre to the piece's centre, with y growing upwards. w and
// h are the frame's size before scaling, and the row's own factor is not consulted, so a rule fits
// only pieces of the scale it was worked out for. The examples below use a frame of 200 by 200.
Offset pieceOffset(const PieceDef& piece, float w, float h) {
    const float qw = w / 4; // a quarter of the frame: half of a half-size piece
    const float qh = h / 4;
    const double r = static_cast<double>(h) / 4; // radius of a half-size circle
    const double tan30 = 0.5773502886169104;
    // The sums with r are done in double and rounded to float once, at the end.
    auto narrow = [](double v) { return static_cast<float>(v); };

    // There is no default case; a rule without a case gets the zero offset after the switch.
    switch (piece.offset) {
    case O::None:
        return {0, 0};
    // At half width a piece is 100 wide. Moved by -50 it spans -100 to 0, and its partner at +50
    // spans 0 to 100, so the two meet at the centre.
    case O::HalfLeft:
        return {-qw, 0};
    case O::HalfRight:
        return {qw, 0};
    // A half-size piece moved up by 50 reaches from the centre line to the top edge at 100.
    case O::QuarterUp:
        return {0, qh};
    // The diagonal quarter rules take both distances from the height, here (-50, 50). This keeps
    // circles of a half-size row evenly spaced in both directions.
    case O::QuarterUpLeft:
        return {-qh, qh};
    case O::QuarterUpRight:
        return {qh, qh};
    case O::QuarterDownLeft:
        return {-qh, -qh};
    case O::QuarterDownRight:
        return {qh, -qh};
    // The cell rules use the width for x and the height for y, so half-size pieces tile a frame
    // that is not square: 240 by 200 gives (-60, 50), where the quarter rule gives (-50, 50).
    case O::CellUpLeft:
        return {-qw, qh};
    case O::CellUpRight:
        return {qw, qh};
    case O::CellDownLeft:
        return {-qw, -qh};
    case O::CellDownRight:
        return {qw, -qh};
    // Stacks a third circle on the two lower ones. With r = 50 the height is 50 / 0.57735 - 50,
    // about 36.6. The lower centres are at (-50, -50) and (50, -50), so each is 50 across and 86.6
    // down from the apex: a distance of 100, twice the radius, and the circles just touch.
    case O::TriangleApex:
        return {0, narrow(r / tan30 - r)};
    // With r = 50 the four stripes sit at 75, 25, -25 and -75. Each is 50 high at a quarter scale,
    // so together they cover -100 to 100 without a gap.
    case O::StripeTop:
        return {0, narrow(1.5 * r)};
    case O::StripeUpper:
        return {0, narrow(0.5 * r)};
    case O::StripeLower:
        return {0, narrow(-0.5 * r)};
    case O::StripeBottom:
        return {0, narrow(-1.5 * r)};
    // For circles at 0.4 scale: 0.75 x 0.4 x 200 = 60, and a radius of 40 takes the circle to the
    // frame's edge at 100. Changing the factor in the rows means changing the 0.4 here.
    case O::SatelliteUp:
        return {0, narrow(0.75 * 0.4 * h)};
    // The sideways satellites are measured by the height as well, so all four lie equally far from
    // the centre.
    case O::SatelliteLeft:
        return {narrow(-0.75 * 0.4 * h), 0};
    case O::SatelliteRight:
        return {narrow(0.75 * 0.4 * h), 0};
    case O::SatelliteDown:
        return {0, narrow(-0.75 * 0.4 * h)};
    }
    return {0, 0};
}

// Works out the whole transform of a piece without touching it; buildFigure applies the result and
// adds the centre to the offset.
PiecePlacement placePiece(const PieceDef& piece, float contentWidth, float contentHeight) {
    PiecePlacement placement;
    switch (piece.scaleKind) {
    // The row's factor is not read in this case, so both axes keep the defaults of PiecePlacement.
    case Scale::None:
        break;
    case Scale::Uniform:
        placement.scaleX = placement.scaleY = piece.scale;
        break;
    // A factor of 0.5 halves the width alone, which is how E3 cuts one rectangle frame into a left
    // and a right half.
    case Scale::XOnly:
        placement.scaleX = piece.scale;
        break;
    case Scale::YOnly:
        placement.scaleY = piece.scale;
        break;
    }
    placement.rotation = piece.rotation;
    // Takes the size before scaling, as the rules expect. The offset is not turned by the rotation
    // either: a rotated piece spins about its own centre and is still moved along the figure's
    // axes.
    placement.offset = pieceOffset(piece, contentWidth, contentHeight);
    return placement;
}
