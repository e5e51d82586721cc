// The catalogue data itself: the shape of each set and the neighbour lists the colouring relies on,
// and where each piece sits for a known frame size.

#include "FigureCatalogue.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::size_t> pieceCounts(const std::vector<FigureDef>& figures) {
    std::vector<std::size_t> counts;
    for (const FigureDef& figure : figures)
        counts.push_back(figure.pieces.size());
    return counts;
}

TEST(Catalogue, SetsHaveTheirFiguresAndPieces) {
    EXPECT_EQ(pieceCounts(easyFigures()),
              (std::vector<std::size_t>{1, 1, 2, 2, 3, 3, 3, 4, 4, 4, 4}));
    EXPECT_EQ(pieceCounts(hardFigures()), (std::vector<std::size_t>{4, 4, 5, 4, 5, 9, 5}));
    EXPECT_EQ(pieceCounts(difficultFigures()), (std::vector<std::size_t>{9, 9, 6, 8, 13}));
}

// The colouring search goes back one piece at a time, so a first piece with neighbours or a list
// naming a later piece changes how it runs. Only H2's second piece names a later one (piece 3).
TEST(Catalogue, NeighbourListsNameEarlierPiecesOfTheSameFigure) {
    int forward = 0;
    for (const FigureDef* each : allFigures()) {
        const FigureDef& figure = *each;
        ASSERT_FALSE(figure.pieces.empty());
        EXPECT_TRUE(figure.pieces.front().differsFrom.empty()) << figure.id;
        for (std::size_t i = 0; i < figure.pieces.size(); ++i)
            for (int n : figure.pieces[i].differsFrom) {
                ASSERT_GE(n, 1) << figure.id;
                ASSERT_LE(n, int(figure.pieces.size())) << figure.id;
                EXPECT_NE(n, int(i + 1)) << figure.id << " piece names itself";
                if (n > int(i + 1)) {
                    ++forward;
                    EXPECT_EQ(std::string(figure.id), "H2");
                    EXPECT_EQ(i + 1, 2u);
                    EXPECT_EQ(n, 3);
                }
            }
    }
    EXPECT_EQ(forward, 1);
    EXPECT_EQ(difficultFigures()[4].pieces[9].differsFrom, (std::vector<int>{6, 7, 8, 6, 8}));
    EXPECT_TRUE(difficultFigures()[1].pieces[6].differsFrom.empty());
}

const FigureDef* figureById(const std::string& id) {
    for (const FigureDef* f : allFigures())
        if (f->id == id)
            return f;
    return nullptr;
}

struct PlacementCase {
    const char* figure;
    std::size_t piece; // 1-based
    float scaleX, scaleY, rotation;
    float x, y;
};

// For a 380 x 380 frame. E5, E9 and D1 are worked in double precision and narrowed, as the game
// does.
TEST(Catalogue, PlacementsFollowTheScaleKindAndTheFrameSize) {
    const float w = 380, h = 380;
    const double r = h / 4.0;
    const std::vector<PlacementCase> cases = {
        {"E1", 1, 1, 1, 0, 0, 0},
        {"E3", 1, 0.5f, 1, 0, -95, 0},
        {"E3", 2, 0.5f, 1, 0, 95, 0},
        {"E4", 2, 1, 1, 180, 0, 0},
        {"E5", 1, 0.5f, 0.5f, 0, 0, float(r / 0.5773502886169104 - r)},
        {"E5", 3, 0.5f, 0.5f, 0, 95, -95},
        {"E6", 1, 0.5f, 0.5f, 0, 0, 95},
        {"E8", 1, 0.5f, 0.5f, 0, -95, 95},
        {"E9", 1, 1, 0.25f, 0, 0, float(1.5 * r)},
        {"E9", 3, 1, 0.25f, 0, 0, float(-0.5 * r)},
        {"E11", 3, 0.5f, 0.5f, 0, 95, -95},
        {"D1", 2, 0.4f, 0.4f, 0, 0, float(0.75 * 0.4 * h)},
        {"D1", 3, 1, 1, 90, 0, 0},
        {"D1", 4, 0.4f, 0.4f, 0, float(-0.75 * 0.4 * h), 0},
        {"D1", 9, 1, 1, 0, 0, 0},
    };
    for (const PlacementCase& c : cases) {
        const FigureDef* figure = figureById(c.figure);
        ASSERT_NE(figure, nullptr) << c.figure;
        PiecePlacement p = placePiece(figure->pieces.at(c.piece - 1), w, h);
        std::string which = std::string(c.figure) + " piece " + std::to_string(c.piece);
        EXPECT_EQ(p.scaleX, c.scaleX) << which;
        EXPECT_EQ(p.scaleY, c.scaleY) << which;
        EXPECT_EQ(p.rotation, c.rotation) << which;
        EXPECT_EQ(p.offset.x, c.x) << which;
        EXPECT_EQ(p.offset.y, c.y) << which;
    }
}

} // namespace
