#include "TapPoint.h"

#include <algorithm>
#include <vector>

using namespace engine;

namespace tap_point {

namespace {

constexpr float kStep = 2.0f;          // design units between samples
constexpr int kMaxSamples = 1'000'000; // a piece scaled beyond reason is not searched
constexpr int kFar = 1 << 20;          // "no unowned sample found yet"

// The pieces drawn above this one within its figure: its later siblings.
std::vector<const ShapeSprite*> piecesAbove(const ShapeSprite& piece) {
    std::vector<const ShapeSprite*> above;
    Node* parent = piece.getParent();
    if (!parent)
        return above;
    bool after = false;
    for (auto& sibling : parent->getChildren()) {
        if (sibling.get() == &piece)
            after = true;
        else if (after)
            if (auto* other = dynamic_cast<const ShapeSprite*>(sibling.get()))
                above.push_back(other);
    }
    return above;
}

// Samples of the box at the centres of kStep cells, each holding its distance, in cells, to the
// nearest sample the piece does not own.
struct Grid {
    float minX = 0, minY = 0;
    int cols = 0, rows = 0;
    std::vector<int> distance;

    Vec2 pointAt(int col, int row) const {
        return Vec2{minX + (col + 0.5f) * kStep, minY + (row + 0.5f) * kStep};
    }
    int& at(int col, int row) { return distance[static_cast<std::size_t>(row) * cols + col]; }
};

// Owned samples start far, the others at 0.
bool markOwnedSamples(const ShapeSprite& piece, Grid& grid) {
    // The design-space box around the piece's transformed content box.
    Rect box = geometry::transformedBox(piece.nodeToWorldTransform(), piece.getContentSize());
    grid.minX = box.minX();
    grid.minY = box.minY();
    grid.cols = static_cast<int>(box.size.width / kStep) + 1;
    grid.rows = static_cast<int>(box.size.height / kStep) + 1;
    if (grid.cols <= 0 || grid.rows <= 0 || grid.cols * grid.rows > kMaxSamples)
        return false;
    std::vector<const ShapeSprite*> above = piecesAbove(piece);
    grid.distance.assign(static_cast<std::size_t>(grid.cols) * grid.rows, 0);
    for (int row = 0; row < grid.rows; ++row)
        for (int col = 0; col < grid.cols; ++col) {
            Vec2 p = grid.pointAt(col, row);
            bool owned = piece.frameAlphaAt(p) > 0 &&
                         std::none_of(above.begin(), above.end(),
                                      [&](const ShapeSprite* s) { return s->frameAlphaAt(p) > 0; });
            grid.at(col, row) = owned ? kFar : 0;
        }
    return true;
}

// The two passes of a city-block chamfer transform; outside the grid counts as not owned.
void measureDistances(Grid& grid) {
    for (int row = 0; row < grid.rows; ++row)
        for (int col = 0; col < grid.cols; ++col) {
            int& d = grid.at(col, row);
            if (d == 0)
                continue;
            int best = (col == 0 || row == 0)
                           ? 1
                           : std::min(grid.at(col - 1, row), grid.at(col, row - 1)) + 1;
            d = std::min(d, best);
        }
    for (int row = grid.rows - 1; row >= 0; --row)
        for (int col = grid.cols - 1; col >= 0; --col) {
            int& d = grid.at(col, row);
            if (d == 0)
                continue;
            int next = (col == grid.cols - 1 || row == grid.rows - 1)
                           ? 1
                           : std::min(grid.at(col + 1, row), grid.at(col, row + 1)) + 1;
            d = std::min(d, next);
        }
}

// The first sample, bottom row first, of the greatest distance.
std::optional<Target> deepestSample(Grid& grid) {
    int bestDistance = 0, bestCol = 0, bestRow = 0;
    for (int row = 0; row < grid.rows; ++row)
        for (int col = 0; col < grid.cols; ++col)
            if (grid.at(col, row) > bestDistance) {
                bestDistance = grid.at(col, row);
                bestCol = col;
                bestRow = row;
            }
    if (bestDistance == 0)
        return std::nullopt;
    return Target{grid.pointAt(bestCol, bestRow), static_cast<float>(bestDistance) * kStep};
}

} // namespace

std::optional<Target> search(const ShapeSprite& piece) {
    Grid grid;
    if (!markOwnedSamples(piece, grid))
        return std::nullopt;
    measureDistances(grid);
    return deepestSample(grid);
}

std::optional<Vec2> find(const ShapeSprite& piece) {
    std::optional<Target> target = search(piece);
    if (!target)
        return std::nullopt;
    return target->point;
}

} // namespace tap_point
