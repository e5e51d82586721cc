#pragma once
// The figure pieces: one family of frames, all the same square box, so that pieces set at the same
// centre and rotated in steps fit together edge to edge, and half-size copies of the square and the
// disc tile that box exactly.

#include "Region.h"
#include "StraightImage.h"

#include <map>
#include <string>

namespace artgen {

constexpr int kShapeBox = 380; // frame width and height in design units

// Every shape frame by name.
std::map<std::string, StraightImage> drawShapeFrames();

// What each frame shows, as paths in its kShapeBox square, and its outline width.
struct ShapeArea {
    Region region;
    double outline;
};
std::map<std::string, ShapeArea> shapeAreas();

} // namespace artgen
