#pragma once
// The memory figures as plain data: which frames make each figure, how each piece is scaled,
// rotated and placed around the centre c of the visible area, and which earlier pieces its colour
// must differ from. Both game modes build their figures from this; the art tools and tests read it
// too, so it depends on nothing but the standard library.

#include <vector>

// Where a piece sits relative to c. w and h are the frame's content size at scale 1.
enum class OffsetRule {
    None, // exactly at c

    // Half-width pieces side by side (x scale 0.5): (-w/4, 0) and (+w/4, 0).
    HalfLeft,
    HalfRight,

    // Half-size pieces on a 2 x 2 grid of quarter steps, measured in h only: (+-h/4, +-h/4).
    QuarterUp,        // (0, +h/4)
    QuarterUpLeft,    // (-h/4, +h/4)
    QuarterUpRight,   // (+h/4, +h/4)
    QuarterDownLeft,  // (-h/4, -h/4)
    QuarterDownRight, // (+h/4, -h/4)

    // The same grid measured in w across and h up: (+-w/4, +-h/4).
    CellUpLeft,
    CellUpRight,
    CellDownLeft,
    CellDownRight,

    // Apex of three touching half-size circles: (0, r / tan 30deg - r) with r = h/4.
    TriangleApex,

    // Quarter-height stripes stacked around c: (0, +-1.5 * h/4) and (0, +-0.5 * h/4).
    StripeTop,
    StripeUpper,
    StripeLower,
    StripeBottom,

    // Small circles (scale 0.4) around c at 0.75 of their own height 0.4h.
    SatelliteUp,
    SatelliteLeft,
    SatelliteRight,
    SatelliteDown,
};

struct PieceDef {
    const char* frame;
    enum class Scale { None, Uniform, XOnly, YOnly } scaleKind;
    float scale;                  // unused when scaleKind is None
    float rotation;               // degrees clockwise; 0 = none set
    OffsetRule offset;            // how the offset from c is computed
    std::vector<int> differsFrom; // 1-based piece numbers, in call order (empty = no call)
};

struct FigureDef {
    const char* id; // E1..E11, H1..H7, D1..D5
    std::vector<PieceDef> pieces;
};

const std::vector<FigureDef>& easyFigures();      // level 1: E1..E11
const std::vector<FigureDef>& hardFigures();      // level 2: H1..H7
const std::vector<FigureDef>& difficultFigures(); // level 3: D1..D5

// Every figure of the three sets, easiest first: the order of the challenge run.
std::vector<const FigureDef*> allFigures();

struct Offset {
    float x, y;
};

// The piece's offset from c, given its frame's content size at scale 1. Offsets written with
// decimal constants are computed in double precision and narrowed; the quarter steps stay in single
// precision.
Offset pieceOffset(const PieceDef& piece, float contentWidth, float contentHeight);

// Where and how a piece sits in its figure: anchored at its frame's centre, scaled on each axis,
// turned clockwise, then moved to c + offset. The game's figures and the art's pictures of them
// both place their pieces from this.
struct PiecePlacement {
    float scaleX = 1, scaleY = 1;
    float rotation = 0; // degrees clockwise
    Offset offset{0, 0};
};
PiecePlacement placePiece(const PieceDef& piece, float contentWidth, float contentHeight);
