/*
 * These tests check how a figure deals palette colours to its pieces and judges what the player
 * painted. A piece keeps a reference colour and a shown colour; a colouring pass sets both, piece
 * by piece, guided by the neighbours each piece lists and by the colours it has already had.
 * Creating a figure runs the first pass and updateAllShapesColor runs another. The draws come from
 * one shared random sequence, so tests that compare two runs reset it before each. Piece and
 * neighbour lists must end in nullptr.
 */
#include "GamePalette.h"
#include "ShapeContainer.h"
#include "figures.h"
#include "game_stage.h"

#include <map>

using namespace engine;

namespace {

// A negative index means that the colour is not in the palette.
bool isPaletteColour(const Color4F& c) {
    return figures::paletteIndex(c) >= 0;
}

ShapeSprite* piece(const char* frame = "shape_rect.png") {
    return ShapeSprite::createSpriteWithFrame(frame);
}

} // namespace

TEST_F(GameTest, EveryCatalogueFigureColoursWithPaletteColoursApartFromEarlierNeighbours) {
    RefVector<ShapeContainer> all = figures::buildAll();
    ASSERT_EQ(all.size(), 23u);
    // Colours are drawn at random, so many passes are needed to meet the awkward combinations.
    // Pass 0 looks at the colours given on creation.
    for (int pass = 0; pass < 60; ++pass) {
        for (auto& figure : all) {
            if (pass > 0)
                figure->updateAllShapesColor();
            std::vector<ShapeSprite*> pieces = figure->pieces();
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                ASSERT_TRUE(isPaletteColour(pieces[i]->getShapeOriColor()));
                EXPECT_EQ(pieces[i]->getShapeColor(), pieces[i]->getShapeOriColor());
                // A listed neighbour coloured before this piece never shares its colour. (A
                // later one may: its step comes after and looks only at its own list.)
                for (auto& neighbour : pieces[i]->getTopologyList()) {
                    auto at = std::find(pieces.begin(), pieces.end(), neighbour.get());
                    // A neighbour that is not in this figure is found at end(), which is never
                    // before position i, so it is skipped like a later piece.
                    if (at < pieces.begin() + static_cast<long>(i)) {
                        EXPECT_NE(neighbour->getShapeOriColor(), pieces[i]->getShapeOriColor());
                    }
                }
            }
        }
    }
}

TEST_F(GameTest, SecondPieceCyclesThroughTheColoursItHasNotHadYet) {
    ShapeSprite* a = piece();
    ShapeSprite* b = piece();
    // Only b lists a. The relation is one-way, so the duty to differ falls on b, which is coloured
    // second.
    b->addTopologyObject({a, nullptr});
    Ptr<ShapeContainer> figure = ShapeContainer::createWithItems({a, b, nullptr});
    int restarts = 0;
    for (int pass = 0; pass < 200; ++pass) {
        // Copied before the pass, because the growth of the record is what tells a normal step
        // from a restart.
        std::vector<Color4F> before = b->getUsedColors();
        figure->updateAllShapesColor();
        std::vector<Color4F> after = b->getUsedColors();
        EXPECT_NE(a->getShapeOriColor(), b->getShapeOriColor());
        if (after.size() == before.size() + 1) {
            // A colour it has not had since its record was last emptied.
            EXPECT_EQ(std::count(before.begin(), before.end(), b->getShapeOriColor()), 0);
        } else {
            // The record ran out: emptied, the first piece re-coloured, a fresh start.
            ++restarts;
            EXPECT_EQ(after.size(), 1u);
        }
        EXPECT_LE(after.size(), 5u);
    }
    // The record holds at most five colours, so a restart comes at least every fifth pass, or 40
    // times in 200. The bound of 10 leaves ample room.
    EXPECT_GT(restarts, 10);
}

TEST_F(GameTest, RepeatedNeighbourActsAsListedOnce) {
    auto colours = [](bool twice) {
        // Both runs must begin at the same point of the random sequence. If a repeated neighbour
        // cost an extra draw or shifted the choice, the two lists of colours would drift apart.
        Rand48::reset();
        ShapeSprite* a = piece();
        ShapeSprite* b = piece();
        if (twice)
            b->addTopologyObject({a, a, nullptr});
        else
            b->addTopologyObject({a, nullptr});
        Ptr<ShapeContainer> figure = ShapeContainer::createWithItems({a, b, nullptr});
        std::vector<Color4F> seen;
        for (int i = 0; i < 30; ++i) {
            figure->updateAllShapesColor();
            seen.push_back(b->getShapeOriColor());
        }
        return seen;
    };
    EXPECT_EQ(colours(true), colours(false));
}

TEST_F(GameTest, OnePieceTakesEachColourWithTheSameChance) {
    ShapeSprite* only = piece();
    Ptr<ShapeContainer> figure = ShapeContainer::createWithItems({only, nullptr});
    std::map<int, int> counts;
    for (int i = 0; i < 5000; ++i) {
        figure->updateAllShapesColor();
        // An entry appears in the map only for a colour that was actually drawn, so the size check
        // below shows that all five occur.
        for (int k = 0; k < kPaletteSize; ++k)
            if (only->getShapeOriColor() == rand_game_color(k))
                ++counts[k];
    }
    ASSERT_EQ(counts.size(), 5u);
    // With 5000 draws and a chance of 1 in 5, the standard deviation is about 28, so 150 is more
    // than five deviations and tolerates ordinary scatter.
    for (auto [k, n] : counts)
        EXPECT_NEAR(n, 1000, 150) << "colour " << k;
}

TEST_F(GameTest, FirstPieceWithNeighboursStillEndsThePassInAPaletteColour) {
    // Five later pieces hold all five colours; the first piece lists all of them.
    std::vector<ShapeSprite*> others;
    for (int k = 0; k < kPaletteSize; ++k) {
        others.push_back(piece());
        others.back()->setShapeOriColor(rand_game_color(k));
    }
    ShapeSprite* first = piece();
    // With all five colours taken by its neighbours, no choice can satisfy the list. The piece
    // must still end with a palette colour and not be left without one.
    first->addTopologyObject({others[0], others[1], others[2], others[3], others[4], nullptr});
    Ptr<ShapeContainer> figure = ShapeContainer::createWithItems({first, nullptr});
    EXPECT_TRUE(isPaletteColour(first->getShapeOriColor()));
    RefVector<ShapeSprite> keep(others.begin(), others.end());
}

TEST_F(GameTest, TwoLaunchesOnTheSamePathColourTheSame) {
    auto run = [] {
        // Resetting stands in for a new launch: the same sequence, used up by the same steps in
        // the same order, gives the same colours. An additional draw anywhere in building would
        // shift all later ones.
        Rand48::reset();
        RefVector<ShapeContainer> all = figures::buildAll();
        std::vector<Color4F> colours;
        for (auto& f : all)
            for (ShapeSprite* p : f->pieces())
                colours.push_back(p->getShapeOriColor());
        return colours;
    };
    EXPECT_EQ(run(), run());
}

TEST_F(GameTest, JudgingClearingShowingAndCopying) {
    ShapeSprite* a = piece("shape_circle.png");
    ShapeSprite* b = piece("shape_circle.png");
    // Scale, rotation and position are given unusual values so that the copy cannot match by
    // having defaults.
    b->setScale(0.5f);
    b->setRotation(90);
    b->setPosition({300, 200});
    b->addTopologyObject({a, nullptr});
    Ptr<ShapeContainer> figure = ShapeContainer::createWithItems({a, b, nullptr});
    EXPECT_TRUE(figure->isColorFilledRight());
    // Clearing whitens only the shown colours; the reference colours remain, which is what allows
    // judging and repainting afterwards.
    figure->clearAllShapesColor();
    EXPECT_FALSE(figure->isColorFilledRight());
    EXPECT_EQ(a->getShapeColor(), kWhite);

    a->setShapeColor(a->getShapeOriColor()); // the player paints one piece right
    // The copy takes over both colours of each piece. With a right and b still white, it has to be
    // judged wrong, just like the original.
    Ptr<ShapeContainer> copy = ShapeContainer::createWithContainer(figure.get());
    ASSERT_EQ(copy->pieces().size(), 2u);
    ShapeSprite* copiedB = copy->pieces()[1];
    EXPECT_EQ(copiedB->getName(), "shape_circle.png");
    EXPECT_EQ(copiedB->getScaleX(), 0.5f);
    EXPECT_EQ(copiedB->getRotation(), 90);
    EXPECT_EQ(copiedB->getPosition(), Vec2(300, 200));
    EXPECT_EQ(copiedB->getShapeColor(), kWhite); // the player's answer
    // The copy is for showing an answer, and its pieces carry no neighbour lists.
    EXPECT_FALSE(copiedB->hasTopologyObjects());
    EXPECT_FALSE(copy->isColorFilledRight());

    // Showing the reference changes only the drawn tint, while the piece's shown colour stays
    // white. Were that overwritten too, the copy would suddenly judge as right.
    copy->showWithOriColor(); // shows the reference, judges the same
    EXPECT_EQ(copiedB->getColor(), tint_bytes(b->getShapeOriColor()));
    EXPECT_FALSE(copy->isColorFilledRight());

    // With no pieces there is none that is wrong, so an empty figure counts as right.
    Ptr<ShapeContainer> empty = ShapeContainer::createWithItems({nullptr});
    EXPECT_TRUE(empty->isColorFilledRight());
    EXPECT_TRUE(empty->pieces().empty());
}

TEST(Palette, EntriesAndTintBytes) {
    // The expected bytes in palette order, which is also the order of the indices.
    const Color3B tints[] = {
        {250, 90, 90}, {72, 239, 156}, {49, 197, 250}, {250, 243, 34}, {177, 84, 250}};
    for (int i = 0; i < kPaletteSize; ++i)
        EXPECT_EQ(tint_bytes(rand_game_color(i)), tints[i]) << i;
    // The index wraps round at the palette's size, so 5 gives the first entry again.
    EXPECT_EQ(rand_game_color(5), rand_game_color(0));
}
