// The catalogue data itself: the shape of each set and the neighbour lists the colouring relies on,
// and the offsets for a known frame size.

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
    for (const auto* set : {&easyFigures(), &hardFigures(), &difficultFigures()})
        for (const FigureDef& figure : *set) {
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

struct OffsetCase {
    const char* figure;
    std::size_t piece; // 1-based
    float x, y;
};

// For a 380 x 380 frame. E5, E9 and D1 are worked in double precision and narrowed, as the game
// does.
TEST(Catalogue, OffsetsFollowTheFrameSize) {
    const float w = 380, h = 380;
    const double r = h / 4.0;
    const std::vector<OffsetCase> cases = {
        {"E1", 1, 0, 0},
        {"E3", 1, -95, 0},
        {"E3", 2, 95, 0},
        {"E5", 1, 0, float(r / 0.5773502886169104 - r)},
        {"E5", 3, 95, -95},
        {"E6", 1, 0, 95},
        {"E8", 1, -95, 95},
        {"E9", 1, 0, float(1.5 * r)},
        {"E9", 3, 0, float(-0.5 * r)},
        {"E11", 3, 95, -95},
        {"D1", 2, 0, float(0.75 * 0.4 * h)},
        {"D1", 4, float(-0.75 * 0.4 * h), 0},
        {"D1", 9, 0, 0},
    };
    for (const OffsetCase& c : cases) {
        const FigureDef* figure = nullptr;
        for (const auto* set : {&easyFigures(), &hardFigures(), &difficultFigures()})
            for (const FigureDef& f : *set)
                if (std::string(f.id) == c.figure)
                    figure = &f;
        ASSERT_NE(figure, nullptr) << c.figure;
        Offset o = pieceOffset(figure->pieces.at(c.piece - 1), w, h);
        EXPECT_EQ(o.x, c.x) << c.figure << " piece " << c.piece;
        EXPECT_EQ(o.y, c.y) << c.figure << " piece " << c.piece;
    }
}

} // namespace
