// The colour symbols with the option on: every piece of every figure carries the symbol of the
// colour it shows, inside its own region; repainting changes it, white shows none; touches reach
// the same pieces; the swatches and the result screen's copies carry theirs.

#include "ColorPicker.h"
#include "ColorSymbols.h"
#include "GameOptions.h"
#include "HuemindGameScene.h"
#include "HuemindResultScene.h"
#include "MenuItemSwatch.h"
#include "SymbolBadge.h"
#include "TapPoint.h"
#include "figures.h"
#include "game_stage.h"
#include "nodes.h"
#include "pictures.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;

namespace {

Scene* running() {
    return Director::instance().getRunningScene();
}

int shownSymbol(const ShapeSprite* piece) {
    return piece->_symbolBadge ? piece->_symbolBadge->getSymbol() : color_symbols::kNone;
}

// Whether a touch at `world` reaches `piece`: its frame is opaque there, no later piece's is.
bool reaches(const ShapeSprite* piece, Vec2 world) {
    auto* figure = piece->_parentContainer;
    bool above = false;
    for (ShapeSprite* other : figure->pieces()) {
        if (above && other->frameAlphaAt(world) > 0)
            return false;
        above = above || other == piece;
    }
    return piece->frameAlphaAt(world) > 0;
}

// How many of the symbol's opaque pixels on a swatch fall outside its colour, in its normal or its
// selected look: on the outline, the selected look's ring or its check mark. None, so the symbol
// reads as the swatch's own and hides nothing of it.
int symbolOffColour(MenuItemSwatch& swatch, int colour) {
    static const char* const kColourNames[kPaletteSize] = {"red", "green", "blue", "yellow",
                                                           "purple"};
    const SymbolBadge* badge = nodes::childOfType<SymbolBadge>(&swatch);
    pictures::Picture symbol =
        pictures::load(pictures::kAssets + "/" + color_symbols::imageOf(colour));
    if (!badge || !symbol.ok())
        return -1;
    std::string stem = pictures::kAssets + "/menu_shape_" + kColourNames[colour] + "_";
    pictures::Picture normal = pictures::load(stem + "normal.png");
    if (!normal.ok())
        return -1;
    std::vector<std::uint8_t> fill(normal.pixel(normal.width / 2, normal.height / 2),
                                   normal.pixel(normal.width / 2, normal.height / 2) + 3);
    int off = 0;
    for (const char* look : {"normal", "selected"}) {
        pictures::Picture picture = pictures::load(stem + look + ".png");
        if (!picture.ok())
            return -1;
        // The badge's square in the picture's pixels, rows top to bottom.
        float d = badge->getDiameter();
        float left = badge->getPosition().x - d / 2;
        float top = picture.height - badge->getPosition().y - d / 2;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                int u = static_cast<int>(std::floor((x + 0.5f - left) / d * symbol.width));
                int v = static_cast<int>(std::floor((y + 0.5f - top) / d * symbol.height));
                if (u < 0 || v < 0 || u >= symbol.width || v >= symbol.height ||
                    symbol.alpha(u, v) < 128)
                    continue;
                const std::uint8_t* p = picture.pixel(x, y);
                if (p[3] != 255 || std::abs(p[0] - fill[0]) > 2 || std::abs(p[1] - fill[1]) > 2 ||
                    std::abs(p[2] - fill[2]) > 2)
                    ++off;
            }
    }
    return off;
}

class ColorSymbolsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game_options::setSymbolsOn(true);
    }
    HuemindGameScene* playLevel(int level) {
        HuemindGameScene* scene = HuemindGameScene::create();
        scene->setGameLevel(level);
        Director::instance().runWithScene(scene);
        frames(1);
        return scene;
    }
    ShapeContainer* shown() const {
        return dynamic_cast<ShapeContainer*>(running()->getChildByName(FigureScene::kFigureName));
    }
};

// Every piece gets a badge, and the whole badge lies where a touch reaches that piece, so no
// symbol sits on a neighbour or is covered by one.
TEST_F(ColorSymbolsTest, EveryCatalogueFigureShowsEachPiecesSymbolInsideItsOwnRegion) {
    Director::instance().runWithScene(Scene::create());
    for (const auto& figure : figures::buildAll()) {
        running()->addChild(figure.get());
        for (ShapeSprite* piece : figure->pieces()) {
            ASSERT_NE(piece->_symbolBadge, nullptr) << piece->getName() << " has no badge";
            EXPECT_EQ(shownSymbol(piece), color_symbols::symbolOfColor(piece->getShapeColor()))
                << piece->getName();
            SymbolBadge* badge = piece->_symbolBadge;
            Vec2 centre = drive::worldCentre(badge);
            float radius = badge->getDiameter() / 2 * figure->getScale();
            for (int k = 0; k < 24; ++k) {
                float a = static_cast<float>(2 * M_PI * k / 24);
                Vec2 rim{centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
                EXPECT_TRUE(reaches(piece, rim))
                    << piece->getName() << ": its badge reaches out of its region at angle " << k;
            }
        }
        running()->removeChild(figure.get());
    }
}

TEST_F(ColorSymbolsTest, RepaintingChangesTheSymbolAndWhiteShowsNone) {
    playLevel(2);
    ShapeContainer* figure = shown();
    ASSERT_NE(figure, nullptr);
    std::vector<ShapeSprite*> pieces = figure->pieces();
    for (ShapeSprite* piece : pieces)
        EXPECT_EQ(shownSymbol(piece), color_symbols::symbolOfColor(piece->getShapeOriColor()));

    ShapeSprite* piece = pieces.front();
    Vec2 badgeCentre = drive::worldCentre(piece->_symbolBadge);
    tap(badgeCentre); // starts the fill phase: every piece white
    for (ShapeSprite* p : pieces)
        EXPECT_EQ(shownSymbol(p), color_symbols::kNone);
    nlohmann::json dumped;
    piece->describe(dumped);
    EXPECT_TRUE(dumped["symbol"].is_null());

    struct Paint {
        int tag;
        const char* symbol;
    };
    for (Paint paint : {Paint{122, "square"}, Paint{120, "circle"}, Paint{124, "star"}}) {
        ASSERT_TRUE(drive::pressButton(running(), paint.tag));
        tap(badgeCentre); // on the badge: the touch goes through to the piece below it
        EXPECT_EQ(piece->getShapeColor(), color_picker::colorByTag(paint.tag));
        piece->describe(dumped);
        EXPECT_EQ(dumped["symbol"], paint.symbol);
    }
    for (ShapeSprite* other : pieces) {
        if (other != piece) {
            EXPECT_EQ(shownSymbol(other), color_symbols::kNone) << "a touch reached another piece";
        }
    }
}

// A touch at each piece's tap point paints that piece, and only it, whether or not badges lie
// over the figure.
TEST_F(ColorSymbolsTest, TouchesReachTheSamePiecesWithSymbolsOnAndOff) {
    for (bool on : {false, true}) {
        game_options::setSymbolsOn(on);
        playLevel(3);
        ShapeContainer* figure = shown();
        ASSERT_NE(figure, nullptr);
        std::vector<ShapeSprite*> pieces = figure->pieces();
        tap(*pieces.front()->tapPoint());
        ASSERT_TRUE(drive::pressButton(running(), 123));
        for (ShapeSprite* piece : pieces) {
            tap(*piece->tapPoint());
            EXPECT_EQ(piece->getShapeColor(), color_picker::colorByTag(123))
                << piece->getName() << (on ? " with" : " without") << " symbols";
        }
    }
}

TEST_F(ColorSymbolsTest, SwatchesCarryTheirColoursSymbolsOnlyWhileTheOptionIsOn) {
    for (bool on : {true, false}) {
        game_options::setSymbolsOn(on);
        playLevel(1);
        for (int i = 0; i < kPaletteSize; ++i) {
            MenuItem* item = nodes::itemWithTag(running(), color_picker::kFirstTag + i);
            ASSERT_NE(item, nullptr);
            auto* swatch = dynamic_cast<MenuItemSwatch*>(item);
            ASSERT_EQ(swatch != nullptr, on);
            nlohmann::json dumped;
            item->describe(dumped);
            if (on) {
                EXPECT_EQ(swatch->getSymbol(), i);
                EXPECT_EQ(dumped["symbol"], color_symbols::kNames[i]);
                EXPECT_EQ(symbolOffColour(*swatch, i), 0) << color_symbols::kNames[i];
            } else {
                EXPECT_FALSE(dumped.contains("symbol"));
            }
        }
    }
}

// The reference copy shows the colours the figure was shown in, the answer copy the player's:
// their symbols follow.
TEST_F(ColorSymbolsTest, TheResultScreensCopiesShowTheirOwnColoursSymbols) {
    playLevel(1);
    ShapeContainer* figure = shown();
    ASSERT_NE(figure, nullptr);
    std::vector<ShapeSprite*> pieces = figure->pieces();
    tap(*pieces.front()->tapPoint()); // all white, none painted
    ASSERT_TRUE(drive::pressButton(running(), FigureScene::kTagDone));
    frames(2);
    auto* result = dynamic_cast<HuemindResultScene*>(running());
    ASSERT_NE(result, nullptr);
    std::vector<ShapeSprite*> reference = result->referenceContainer->pieces();
    std::vector<ShapeSprite*> answer = result->answerContainer->pieces();
    ASSERT_EQ(reference.size(), pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(shownSymbol(reference[i]),
                  color_symbols::symbolOfColor(pieces[i]->getShapeOriColor()));
        EXPECT_EQ(shownSymbol(answer[i]), color_symbols::kNone);
        ASSERT_NE(reference[i]->_symbolBadge, nullptr);
        EXPECT_TRUE(reaches(reference[i], drive::worldCentre(reference[i]->_symbolBadge)));
    }
}

} // namespace
