// The touch rule reads a piece's alpha straight from its frame. It must give the answers of
// drawing the frame alone into a canvas of its size and reading that pixel back, the way the
// rule used to find it, for every piece of every figure, at points all over and around it.

#include "engine/scene/RenderTarget.h"
#include "figures.h"
#include "game_stage.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace engine;

namespace {

// The frame drawn unmoved into its own canvas, as the touch rule once did before each read.
Image drawnAlone(const ShapeSprite& piece) {
    Ptr<Sprite> copy = Sprite::createWithSpriteFrame(piece.getSpriteFrame());
    copy->setAnchorPoint({0, 0});
    copy->setPosition({0, 0});
    Size size = copy->getContentSize();
    Ptr<RenderTarget> canvas =
        RenderTarget::create(static_cast<int>(size.width), static_cast<int>(size.height));
    canvas->draw(copy.get());
    return canvas->readPixels();
}

// The pixel read of the old rule, on that drawing.
uint8_t drawnAlphaAt(const ShapeSprite& piece, const Image& drawn, Vec2 world) {
    Vec2 p = piece.convertToNodeSpace(world);
    Size size = piece.getContentSize();
    auto x = static_cast<unsigned>(std::max(0.0f, p.x));
    auto y = static_cast<unsigned>(std::max(0.0f, size.height - p.y));
    auto width = static_cast<unsigned>(size.width);
    if (x >= width || x >= static_cast<unsigned>(drawn.width) ||
        y >= static_cast<unsigned>(drawn.height))
        return 0;
    return drawn.pixels[(static_cast<std::size_t>(width) * y + x) * 4 + 3];
}

class TouchAlpha : public GameTest {};

TEST_F(TouchAlpha, EveryPieceReadsTheAlphaItsDrawingShows) {
    Scene* scene = Scene::create();
    Director::instance().runWithScene(scene);
    for (const Ptr<ShapeContainer>& figure : figures::buildAll()) {
        scene->addChild(figure.get());
        for (const ShapeSprite* piece : figure->pieces()) {
            const std::string which = piece->getName();
            Image drawn = drawnAlone(*piece);
            Affine world = piece->nodeToWorldTransform();
            Size size = piece->getContentSize();
            int differing = 0, opaque = 0;
            // Node-space points on an uneven grid, past the frame's edges, and the edges and
            // corners themselves, where the truncation matters.
            std::vector<float> xs{-0.3f, 0, size.width - 0.01f, size.width, size.width + 0.5f};
            std::vector<float> ys{-0.3f, 0, size.height - 0.01f, size.height, size.height + 0.5f};
            for (float v = -1.5f; v < size.width + 2; v += 2.7f)
                xs.push_back(v);
            for (float v = -1.5f; v < size.height + 2; v += 2.3f)
                ys.push_back(v);
            for (float y : ys)
                for (float x : xs) {
                    Vec2 p = world.apply({x, y});
                    uint8_t expected = drawnAlphaAt(*piece, drawn, p);
                    uint8_t got = piece->touchAlphaAt(p);
                    differing += got != expected;
                    opaque += expected != 0;
                    if (got != expected && differing <= 3)
                        ADD_FAILURE() << which << " at node (" << x << ", " << y << "): read "
                                      << int(got) << ", drawing shows " << int(expected);
                }
            EXPECT_EQ(differing, 0) << which;
            EXPECT_GT(opaque, 0) << which << ": the grid never met the piece";
        }
        figure->removeFromParent();
    }
}

} // namespace
