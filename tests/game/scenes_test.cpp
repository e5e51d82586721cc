/*
 * Plays through the game's screens with touches, buttons and keys, and checks which scene is
 * running afterwards and what it shows. A test puts its first scene on the Director, lets a frame
 * pass, then presses buttons and waits for the transition before it looks at the new scene. The
 * Director and the two picture caches are shared single instances, so the tests that count loading
 * empty the caches before they build the loading scene. Scenes may be replaced on the way, so a
 * test that still needs an old scene or layer holds it in a Ptr.
 */
#include "ColorPicker.h"
#include "GamePalette.h"
#include "HuemindGameScene.h"
#include "HuemindHelpScene.h"
#include "HuemindMainScene.h"
#include "HuemindResultScene.h"
#include "LoadingScene.h"
#include "SceneMediator.h"
#include "StartScene.h"
#include "TapPoint.h"
#include "TextTable.h"
#include "engine/app/Transition.h"
#include "engine/render/Texture.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "figures.h"
#include "game_stage.h"
#include "nodes.h"
#include "pictures.h"

#include <nlohmann/json.hpp>

using namespace engine;

namespace {

Scene* running() {
    return Director::instance().getRunningScene();
}

} // namespace

class SceneFlowTest : public GameTest {
protected:
    // Makes the scene the running one without a button press; the single frame passes before the
    // caller looks at it.
    void go(Scene* scene) {
        Director::instance().runWithScene(scene);
        frames(1);
    }
    // Presses a button of the running scene and lets any transition run its 0.25 s.
    void pressAndSettle(int tag) {
        ASSERT_TRUE(drive::pressButton(running(), tag)) << "no button with tag " << tag;
        // Twenty frames cover the 0.25 s as long as a frame lasts at least 12.5 ms. A check made
        // earlier could still see the transition.
        frames(20);
    }
};

TEST_F(SceneFlowTest, LoadingCountsEveryCompletionThenShowsTheStartMenu) {
    // The fixture has already loaded the sheet, so without emptying both caches the count would
    // not start from nothing.
    SpriteFrameCache::instance().removeAll();
    TextureCache::instance().removeAll();
    // Makes the images arrive in a repeatable way, so that a fixed number of frames can be relied
    // on below.
    TextureCache::instance().setDeterministicDelivery(true);
    Scene* scene = LoadingScene::createScene();
    ASSERT_NE(scene, nullptr);
    go(scene);
    Ptr<LoadingScene> layer = dynamic_cast<LoadingScene*>(scene->getChildren().back().get());
    ASSERT_TRUE(layer); // held: the scene goes when the start menu replaces it
    EXPECT_EQ(layer->total(), 98);
    EXPECT_GE(layer->loaded(), 1); // the bar's image was cached: it completed while entering
    EXPECT_NE(nodes::labelWithText(scene, "Loading..."), nullptr);
    // The percentage is a whole-number division that drops the remainder: 1 of 98 gives 1%, 49 of
    // 98 gives 50%, and only the last image brings 100%.
    EXPECT_NE(nodes::labelWithText(scene, std::to_string(layer->loaded() * 100 / 98) + "%"),
              nullptr);
    frames(120);
    EXPECT_EQ(layer->loaded(), 98);
    EXPECT_TRUE(SpriteFrameCache::instance().isLoaded("Huemind.plist"));
    // The menu comes after the last image is counted, and these frames leave time for the change
    // of scene.
    frames(20);
    EXPECT_NE(dynamic_cast<StartScene*>(running()), nullptr);
}

TEST_F(SceneFlowTest, LoadingReachesTheStartMenuWithImagesMissing) {
    // An asset folder with only the sheet: 96 of the 98 images are missing.
    auto dir = storeDir / "few-assets";
    std::filesystem::create_directories(dir);
    for (const char* name : {"Huemind.plist", "Huemind.png"})
        std::filesystem::copy_file(std::filesystem::path(HUEMIND_ASSETS) / name, dir / name);
    // From here on assets are looked for in the small folder. The caches are emptied next, or
    // images loaded earlier would hide that the files are absent.
    file_system::setAssetRoot(dir.string());
    SpriteFrameCache::instance().removeAll();
    TextureCache::instance().removeAll();
    TextureCache::instance().setDeterministicDelivery(true);
    go(LoadingScene::createScene());
    // As many frames as the complete loading above takes, 120 and 20. A missing image has to count
    // as completed too, or the total would never be reached and the menu never shown.
    frames(140);
    EXPECT_NE(dynamic_cast<StartScene*>(running()), nullptr);
}

TEST_F(SceneFlowTest, LoadingShownAgainWithTheSheetLoadedGoesOnToTheStartMenu) {
    go(LoadingScene::createScene()); // the fixture has loaded the sheet already
    frames(20);
    EXPECT_NE(dynamic_cast<StartScene*>(running()), nullptr);
}

TEST_F(SceneFlowTest, NavigatorBuildsAFreshSceneOnEveryVisitAndBackKeyDoesNothing) {
    go(StartScene::create());
    Scene* first = running();
    pressAndSettle(StartScene::kTagMemory);
    ASSERT_NE(dynamic_cast<HuemindMainScene*>(running()), nullptr);
    // Both the press and the release are sent, so a handler on either would be noticed.
    Director::instance().handleKey(KeyCode::Back, true);
    Director::instance().handleKey(KeyCode::Back, false);
    frames(20);
    EXPECT_NE(dynamic_cast<HuemindMainScene*>(running()), nullptr);
    Scene* menu = running();
    // Asks for the scene that is already showing; even then a new one must be built.
    SceneMediator::getInstance()->gotoHuemindMainScene();
    frames(20);
    EXPECT_NE(running(), menu);
    SceneMediator::getInstance()->gotoStartScene();
    frames(20);
    EXPECT_NE(running(), first);
    // Each visit replaces the scene instead of stacking it, so one scene is left after all the
    // moves.
    EXPECT_EQ(Director::instance().getSceneStack().size(), 1u);
}

TEST_F(SceneFlowTest, HelpIsPushedOverTheMenuAndPoppedBackToTheSameMenu) {
    go(HuemindMainScene::create());
    Scene* menu = running();
    pressAndSettle(HuemindMainScene::kTagHelp);
    ASSERT_NE(dynamic_cast<HuemindHelpScene*>(running()), nullptr);
    // Help lies on top of the menu, which stays on the stack beneath it. That is why the same menu
    // object can come back at the end.
    EXPECT_EQ(Director::instance().getSceneStack().size(), 2u);
    EXPECT_FALSE(Director::instance().isTransitioning());
    nlohmann::json help = describeTree(running());
    int pages = 0;
    // The pages are told from other sprites by their scale of one half, which is exact in binary
    // and can be compared for equality.
    for (auto& child : help["children"])
        if (child["type"] == "Sprite" && child["scale"][0] == 0.5)
            ++pages;
    EXPECT_EQ(pages, 4);
    // The back button is found by its place, as the first child of the Menu node, and not by a
    // tag.
    Node* back = nullptr;
    for (auto& child : running()->getChildren())
        if (dynamic_cast<Menu*>(child.get()))
            back = child->getChildren().front().get();
    ASSERT_NE(back, nullptr);
    tap(drive::worldCentre(back));
    EXPECT_EQ(running(), menu);
}

TEST_F(SceneFlowTest, HelpPagesAreRestoredOnlyWhileReadAndDrawTheSameEachTime) {
    go(HuemindMainScene::create());
    pressAndSettle(HuemindMainScene::kTagHelp);
    // Collects the textures of the sprites that are direct children of the help scene, which are
    // its four pages.
    std::vector<Texture*> pages;
    for (auto& child : running()->getChildren())
        if (auto* sprite = dynamic_cast<Sprite*>(child.get()))
            pages.push_back(sprite->getTexture());
    ASSERT_EQ(pages.size(), 4u);
    Image first, again; // two frames, so each is drawn whole
    Director::instance().render(first);
    // Drawing needs a page's pixels, so a page that is packed after the frame was unpacked just
    // for the drawing and not kept that way.
    for (Texture* page : pages)
        EXPECT_TRUE(page->packed());
    Director::instance().render(again);
    // The second frame unpacks the pages once more, so equal pixels show that packing them again
    // lost nothing.
    EXPECT_TRUE(first.pixels == again.pixels);
    for (Texture* page : pages)
        EXPECT_TRUE(page->packed());
}

TEST_F(SceneFlowTest, StartMenuLayoutFollowsTheVisibleArea) {
    // The design height stays 640 and the width follows the screen's shape, rounded up: 1280 / 720
    // * 640 is 1137.8, so 1138, and 2048 / 1536 * 640 is 853.3, so 854.
    struct Case {
        int w, h;
        float designWidth;
    } cases[] = {{960, 640, 960}, {1280, 720, 1138}, {2048, 1536, 854}};
    for (auto c : cases) {
        // Each size needs a fresh Director, since the fixture or the previous round has already
        // started one.
        Director::instance().reset();
        start(c.w, c.h);
        go(StartScene::create());
        for (int tag :
             {StartScene::kTagChallenge, StartScene::kTagMemory, StartScene::kTagSettings}) {
            MenuItem* item = nodes::itemWithTag(running(), tag);
            ASSERT_NE(item, nullptr);
            EXPECT_NEAR(drive::worldCentre(item).x, c.designWidth / 2, 0.01) << c.w;
        }
        float challengeY =
            drive::worldCentre(nodes::itemWithTag(running(), StartScene::kTagChallenge)).y;
        float settingsY =
            drive::worldCentre(nodes::itemWithTag(running(), StartScene::kTagSettings)).y;
        EXPECT_GT(challengeY, settingsY);
        // The column is centred on half the design height, 320, whatever the width is.
        EXPECT_NEAR((challengeY + settingsY) / 2, 320, 0.01);
    }
}

TEST_F(SceneFlowTest, ColourPickerColumnSitsAtTheLeftEdgeWithRedSelected) {
    go(HuemindGameScene::create());
    auto* scene = dynamic_cast<HuemindGameScene*>(running());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getSelectedColor(), color_picker::colorByTag(120));
    // Starts above any position on the screen, so the first swatch passes and each later one must
    // lie lower than the one before.
    float lastY = 1e9f;
    for (int tag = 120; tag <= 124; ++tag) {
        MenuItem* item = nodes::itemWithTag(scene, tag);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->isSelected(), tag == 120);
        Vec2 c = drive::worldCentre(item);
        // Half the width plus 10 as the centre leaves a gap of 10 between the swatch and the left
        // edge of the screen.
        EXPECT_NEAR(c.x, item->getContentSize().width / 2 + 10, 0.01);
        EXPECT_LT(c.y, lastY);
        lastY = c.y;
    }
    float topY = drive::worldCentre(nodes::itemWithTag(scene, 120)).y,
          bottomY = drive::worldCentre(nodes::itemWithTag(scene, 124)).y;
    EXPECT_NEAR((topY + bottomY) / 2, 320, 0.01);
    // Picking another colour must also release the first one: the swatches work as a group with
    // one selected.
    tap(drive::worldCentre(nodes::itemWithTag(scene, 123)));
    EXPECT_EQ(scene->getSelectedColor(), color_picker::colorByTag(123));
    EXPECT_TRUE(nodes::itemWithTag(scene, 123)->isSelected());
    EXPECT_FALSE(nodes::itemWithTag(scene, 120)->isSelected());
}

TEST_F(SceneFlowTest, MemoryRoundRightThenWrongThroughTheResultScreen) {
    auto* game = HuemindGameScene::create();
    game->setGameLevel(3);
    // Keeps the game scene alive while the result screen is shown, so the pointer can still be
    // compared and used after the return.
    Ptr<HuemindGameScene> keep(game);
    go(game);
    EXPECT_EQ(game->getFigures().size(), 5u);
    auto* figure =
        dynamic_cast<ShapeContainer*>(game->getChildByName(HuemindGameScene::kFigureName));
    ASSERT_NE(figure, nullptr);

    // Done counts only once the fill phase has started, so the game scene must still be running.
    pressAndSettle(HuemindGameScene::kTagDone); // before the first touch: nothing
    EXPECT_EQ(running(), game);

    // Remember the colours, touch to clear, repaint every piece right.
    std::vector<std::pair<ShapeSprite*, Color4F>> answer;
    // The right colours are noted while the figure still shows them, because the first touch turns
    // every piece white.
    for (ShapeSprite* piece : figure->pieces())
        answer.emplace_back(piece, piece->getShapeOriColor());
    tap(*figure->pieces().front()->tapPoint());
    ASSERT_TRUE(figure->isFillStarted());
    for (auto& [piece, colour] : answer)
        EXPECT_EQ(piece->getShapeColor(), kWhite);
    for (auto& [piece, colour] : answer) {
        // The swatches' tags run from 120 in palette order, so a colour with palette index 3 is
        // picked with button 123.
        pressAndSettle(120 + figures::paletteIndex(colour));
        auto point = piece->tapPoint();
        ASSERT_TRUE(point.has_value()) << piece->getName();
        tap(*point);
    }
    // Checked after all the painting is done, so a touch that landed on a neighbour and repainted
    // it would be caught too.
    for (auto& [piece, colour] : answer)
        EXPECT_EQ(piece->getShapeColor(), colour) << piece->getName();

    pressAndSettle(HuemindGameScene::kTagDone);
    auto* result = dynamic_cast<HuemindResultScene*>(running());
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(Director::instance().isTransitioning());
    EXPECT_NE(nodes::labelWithText(result, textIn(TextId::RightVerdict, Language::Chinese)),
              nullptr);
    EXPECT_NE(nodes::labelWithText(result, "参考答案"), nullptr);
    EXPECT_NE(nodes::labelWithText(result, "你的答案"), nullptr);
    ASSERT_NE(result->referenceContainer, nullptr);
    EXPECT_EQ(result->referenceContainer->getScale(), 0.5f);
    EXPECT_EQ(result->referenceContainer->getTouchMode(), ShapeContainer::TouchMode::Review);
    // 240 and 720 are the middles of the left and right halves of a screen 960 wide, the reference
    // on the left and the answer on the right.
    EXPECT_NEAR(result->referenceContainer->getPosition().x, 240, 0.01);
    EXPECT_NEAR(result->answerContainer->getPosition().x, 720, 0.01);

    pressAndSettle(HuemindResultScene::kTagContinue); // back to the game: a new figure in colour
    EXPECT_EQ(running(), game);
    // The return brings a new figure, so the old pointer must not be used and the figure is
    // fetched by name again.
    figure = dynamic_cast<ShapeContainer*>(game->getChildByName(HuemindGameScene::kFigureName));
    ASSERT_NE(figure, nullptr);
    EXPECT_FALSE(figure->isFillStarted());
    // A new figure shows its own colours, so it counts as filled right until the first touch
    // clears it.
    EXPECT_TRUE(figure->isColorFilledRight());

    // Now leave every piece white and declare it done.
    tap(*figure->pieces().front()->tapPoint());
    pressAndSettle(HuemindGameScene::kTagDone);
    result = dynamic_cast<HuemindResultScene*>(running());
    ASSERT_NE(result, nullptr);
    EXPECT_NE(nodes::labelWithText(result, textIn(TextId::WrongVerdict, Language::Chinese)),
              nullptr);
    // Touching the copies changes nothing.
    ShapeSprite* copied = result->answerContainer->pieces().front();
    Color4F before = copied->getShapeColor();
    // A piece may have no tap point, in which case no touch is made and the colour is trivially
    // unchanged.
    if (auto p = copied->tapPoint())
        tap(*p);
    EXPECT_EQ(copied->getShapeColor(), before);
}

TEST_F(SceneFlowTest, AnUnknownLevelShowsNothingAndTheBackButtonStillWorks) {
    auto* game = HuemindGameScene::create();
    game->setGameLevel(7);
    go(game);
    EXPECT_TRUE(game->getFigures().empty());
    EXPECT_EQ(game->getChildByName(HuemindGameScene::kFigureName), nullptr);
    // With no figure to judge, Done must leave the game scene running; otherwise the back button
    // would be sought in another scene.
    pressAndSettle(HuemindGameScene::kTagDone);
    pressAndSettle(HuemindGameScene::kTagBack);
    EXPECT_NE(dynamic_cast<HuemindMainScene*>(running()), nullptr);
}

// Needs no stage, so it does without the fixture. The lists must be equal, so an image drawn but
// not requested fails just as one requested but not drawn.
TEST(LoadingList, RequestsExactlyTheImagesTheArtGeneratorDraws) {
    EXPECT_EQ(LoadingScene::imageList(), pictures::listedNames(HUEMIND_ART_LIST));
}
