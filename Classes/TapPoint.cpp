#include "TapPoint.h"

#include <algorithm>
#include <vector>

using namespace engine;

namespace tap_point {

namespace {

constexpr float kStep = 2.0f;          // design units between samples
constexpr int kMaxSamples = 1'000'000; // a piece scaled beyond reason is not searched
constexpr int kFar = 1 << 20;          // "no unowned sample found yet"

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
bool markOwnedSamples(Rect box, const std::function<bool(Vec2)>& owns, Grid& grid) {
    grid.minX = box.minX();
    grid.minY = box.minY();
    grid.cols = static_cast<int>(box.size.width / kStep) + 1;
    grid.rows = static_cast<int>(box.size.height / kStep) + 1;
    if (grid.cols <= 0 || grid.rows <= 0 || grid.cols * grid.rows > kMaxSamples)
        return false;
    grid.distance.assign(static_cast<std::size_t>(grid.cols) * grid.rows, 0);
    for (int row = 0; row < grid.rows; ++row)
        for (int col = 0; col < grid.cols; ++col) {
            grid.at(col, row) = owns(grid.pointAt(col, row)) ? kFar : 0;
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

std::optional<Target> search(Rect box, const std::function<bool(Vec2)>& owns) {
    Grid grid;
    if (!markOwnedSamples(box, owns, grid))
        return std::nullopt;
    measureDistances(grid);
    return deepestSample(grid);
}

} // namespace tap_point
