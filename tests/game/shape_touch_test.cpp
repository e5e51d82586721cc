/*
 * Builds a figure of two overlapping pieces from a generated image and taps it at chosen points to
 * see which piece takes the colour. The pieces ask one callback for the colour and report each
 * painting through another, so a test sets `selected`, taps, then compares piece colours, reports
 * and the figure's paint count. A figure starts outside its fill phase, where a touch only opens
 * that phase; tests about painting therefore call setFillStarted(true) first.
 */
#include "GamePalette.h"
#include "ShapeContainer.h"
#include "TapPoint.h"
#include "engine/render/Image.h"
#include "game_stage.h"

using namespace engine;

namespace {

// Two 40x40 frames: "full.png" opaque everywhere, "left.png" opaque in its left half only.
class TouchRuleTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        dir = storeDir / "touch-assets";
        std::filesystem::create_directories(dir);
        Image sheet(80, 40);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 80; ++x) {
                // Columns 0 to 59 are opaque: the whole first frame and the left 20 columns of the
                // second. At x = 60, 60 - 40 = 20 is no longer below 20.
                bool opaque = x < 40 || x - 40 < 20;
                uint8_t* p = sheet.row(y) + x * 4;
                // Colour and alpha are equal, so the pixels mean the same with or without
                // premultiplied alpha.
                p[0] = p[1] = p[2] = p[3] = opaque ? 255 : 0;
            }
        ASSERT_TRUE(savePng(sheet, (dir / "touch.png").string()));
        std::FILE* f = std::fopen((dir / "touch.plist").c_str(), "w");
        std::fputs(R"({"texture": "touch.png", "frames": {"full.png": {"rect": [0, 0, 40, 40]},)"
                   R"( "left.png": {"rect": [40, 0, 40, 40]}}})",
                   f);
        // Closed before loading, since the text may still sit in the stream's buffer.
        std::fclose(f);
        // Set ahead of the load below, which names the file relative to this root.
        file_system::setAssetRoot(dir.string());
        ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("touch.plist"));

        bottom = ShapeSprite::createSpriteWithFrame("full.png");
        top = ShapeSprite::createSpriteWithFrame("left.png");
        for (ShapeSprite* p : {bottom, top}) {
            p->setPosition({100, 100}); // box 80..120 x 80..120
            // Reads the member at each call, so a test can change the colour between two taps.
            p->_selectedColorCallback = [this] { return selected; };
            p->_filledStateCallback = [this](ShapeContainer* f, bool right) {
                reports.emplace_back(f, right);
            };
        }
        // The later piece lies on top of the earlier one.
        figure = ShapeContainer::createWithItems({bottom, top, nullptr});
        Director::instance().runWithScene(Scene::create());
        Director::instance().getRunningScene()->addChild(figure.get());
    }

    std::filesystem::path dir;
    ShapeSprite* bottom = nullptr;
    ShapeSprite* top = nullptr;
    Ptr<ShapeContainer> figure;
    Color4F selected = {0.5f, 0.25f, 0.75f, 1.0f}; // not a palette colour: never there by chance
    std::vector<std::pair<ShapeContainer*, bool>> reports;
};

} // namespace

TEST_F(TouchRuleTest, FirstTouchStartsTheFillPhaseEvenOnATransparentCornerAndPaintsNothing) {
    // The bottom piece is opaque here and could be painted, yet this touch is used up by starting
    // the phase.
    tap({119, 119}); // inside the top piece's rectangle, on its transparent half
    EXPECT_TRUE(figure->isFillStarted());
    EXPECT_EQ(bottom->getShapeColor(), (Color4F{1, 1, 1, 1}));
    EXPECT_EQ(top->getShapeColor(), (Color4F{1, 1, 1, 1}));
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(figure->getPaintCount(), 0);
}

TEST_F(TouchRuleTest, PaintsTheTopmostPieceThatIsOpaqueWhereTouched) {
    figure->setFillStarted(true);
    // 85 - 80 = column 5, below 20 and so opaque in the top piece; 115 further down is column 35,
    // beyond its opaque half.
    tap({85, 100}); // the top piece's opaque left half
    EXPECT_EQ(top->getShapeColor(), selected);
    EXPECT_NE(bottom->getShapeColor(), selected);
    tap({115, 100}); // transparent for the top piece: goes on to the bottom one
    EXPECT_EQ(bottom->getShapeColor(), selected);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].first, figure.get());
    EXPECT_EQ(figure->getPaintCount(), 2);

    tap({85, 100}); // the same colour again still counts
    EXPECT_EQ(figure->getPaintCount(), 3);
    EXPECT_EQ(reports.size(), 3u);
}

TEST_F(TouchRuleTest, TouchesOnEdgesOutsideAndInReviewClaimNothingOrChangeNothing) {
    figure->setFillStarted(true);
    // 120 - 80 = 40, while the pixels run from 0 to 39.
    tap({120, 120}); // exactly on the right and top edges: one past the canvas, transparent
    tap({121, 100}); // outside every rectangle
    EXPECT_TRUE(reports.empty());

    figure->setTouchMode(ShapeContainer::TouchMode::Review);
    // Back to the state in which a touch on this spot would otherwise start the fill phase, so the
    // check shows that Review blocks that too.
    figure->setFillStarted(false);
    tap({85, 100});
    EXPECT_FALSE(figure->isFillStarted());
    EXPECT_TRUE(reports.empty());
}

TEST_F(TouchRuleTest, TapPointReachesThePieceItDescribes) {
    figure->setFillStarted(true);
    // The bottom piece's point has to lie where the top one is transparent, or the tap would paint
    // the top piece. Different colours keep the two results apart.
    for (ShapeSprite* piece : {bottom, top}) {
        auto point = piece->tapPoint();
        ASSERT_TRUE(point.has_value());
        selected = rand_game_color(piece == top ? 3 : 4);
        tap(*point);
        EXPECT_EQ(piece->getShapeColor(), selected);
    }
}
