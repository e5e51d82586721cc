// Every piece of every catalogue figure can be painted: built as the game builds it, each piece has
// a tap point where a tap paints that piece and no other, with room around it for a finger. And
// every figure fits the play area between the colour picker and the corner buttons.

#include "TapPoint.h"
#include "figures.h"
#include "game_stage.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

// City-block units around the tap point that the piece owns: a 24 x 24 square centred there fits.
constexpr float kFingerRoom = 24;
constexpr int kLargestFigure = 400; // leaves the picker column and the corner buttons clear

// The design-space extent of the figure's opaque pixels, sampled every other unit.
struct Extent {
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
};
Extent opaqueExtent(const std::vector<ShapeSprite*>& pieces) {
    Extent e;
    for (const ShapeSprite* piece : pieces) {
        Affine world = piece->nodeToWorldTransform();
        Size size = piece->getContentSize();
        for (float y = 0.5f; y < size.height; y += 2)
            for (float x = 0.5f; x < size.width; x += 2) {
                Vec2 p = world.apply({x, y});
                if (piece->frameAlphaAt(p) == 0)
                    continue;
                e.minX = std::min(e.minX, p.x), e.maxX = std::max(e.maxX, p.x);
                e.minY = std::min(e.minY, p.y), e.maxY = std::max(e.maxY, p.y);
            }
    }
    return e;
}

class Paintability : public GameTest, public ::testing::WithParamInterface<const FigureDef*> {};

TEST_P(Paintability, EveryPieceTakesATapAtItsTapPointAndTheFigureFits) {
    const FigureDef& definition = *GetParam();
    Color4F brush{};
    PieceFactory make = [&brush](const std::string& frame, Vec2 position) {
        ShapeSprite* piece = figures::plainPiece(frame, position);
        if (piece)
            piece->_selectedColorCallback = [&brush] { return brush; };
        return piece;
    };
    Ptr<ShapeContainer> figure = buildFigure(definition, {480, 320}, make);
    ASSERT_TRUE(figure) << definition.id << " cannot be built";
    Scene* scene = Scene::create();
    Director::instance().runWithScene(scene);
    scene->addChild(figure.get());
    figure->setFillStarted(true); // every tap paints

    std::vector<ShapeSprite*> pieces = figure->pieces();
    std::vector<Color4F> expected;
    for (ShapeSprite* piece : pieces)
        expected.push_back(piece->getShapeColor());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::string which = std::string(definition.id) + " piece " + std::to_string(i + 1) + " (" +
                            definition.pieces[i].frame + ")";
        std::optional<tap_point::Target> target = pieces[i]->tapTarget();
        ASSERT_TRUE(target.has_value()) << which << " is covered everywhere";
        EXPECT_GE(target->clearance, kFingerRoom) << which << " has no room for a finger";
        brush = {static_cast<float>(i + 1) / 64, 0.5f, 0.25f, 1}; // a colour no piece has yet
        expected[i] = brush;
        tap(target->point);
        for (std::size_t j = 0; j < pieces.size(); ++j)
            EXPECT_EQ(pieces[j]->getShapeColor(), expected[j])
                << "a tap at the tap point of " << which << " changed piece " << j + 1;
    }

    Extent e = opaqueExtent(pieces);
    EXPECT_LE(e.maxX - e.minX + 1, kLargestFigure) << definition.id;
    EXPECT_LE(e.maxY - e.minY + 1, kLargestFigure) << definition.id;
}

INSTANTIATE_TEST_SUITE_P(AllFigures, Paintability, ::testing::ValuesIn(allFigures()),
                         [](const auto& info) { return std::string(info.param->id); });

} // namespace
