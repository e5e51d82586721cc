// The two display options: how the store holds them, the start menu's language button and the
// settings screen's symbols switch, each stored at once and shown in the chosen language.

#include "GameOptions.h"
#include "GamePalette.h"
#include "GameSettings.h"
#include "GameText.h"
#include "Haptics.h"
#include "HuemindSettingScene.h"
#include "LoadingScene.h"
#include "ShapeSprite.h"
#include "StartScene.h"
#include "game_stage.h"
#include "nodes.h"
#include "texts.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace engine;
using drive::worldCentre;
using nodes::itemWithTag;
using texts::hasCjk;
namespace options = game_options;
namespace settings = game_settings;

namespace {

Scene* running() {
    return Director::instance().getRunningScene();
}

// Yields an empty string for an item that is no MenuItemSprite, for a null item (dynamic_cast of
// null is null) and for one without a normal image, so comparing the result with a file name fails
// the check instead of dereferencing null.
std::string imageOf(MenuItem* item) {
    auto* sprite = dynamic_cast<MenuItemSprite*>(item);
    return sprite && sprite->getNormalImage() ? sprite->getNormalImage()->getImageName() : "";
}

class OptionsTest : public GameTest {
protected:
    void TearDown() override {
        // The default language is not part of the store a test writes to, so it is put back here;
        // otherwise a test that made it English would change what the following tests read when no
        // language is stored.
        options::setDefaultLanguage(Language::Chinese);
        GameTest::TearDown();
    }
    // A failed assertion leaves only this helper, not the test that called it, which is why the
    // tests check the running scene again before they use it.
    void go(Scene* scene) {
        ASSERT_NE(scene, nullptr);
        Director::instance().runWithScene(scene);
        frames(1);
    }
    // Looks the button up in whichever scene is running now, so it can be called again after a
    // press has replaced the scene. The press is a touch at the button's centre, so the button's
    // place on the screen is tested along with its action.
    void press(int tag) {
        MenuItem* item = itemWithTag(running(), tag);
        ASSERT_NE(item, nullptr) << "no button with tag " << tag;
        tap(worldCentre(item));
        frames(20); // any transition runs its 0.25 s
    }
};

// What each stored value means; a value the game never writes counts as absent.
TEST_F(OptionsTest, StoredValuesReadAsOffAndChineseUnlessTheyNameTheOption) {
    // Only the exact values 1 for symbols and 2 for English count. 0.999 and 2.001 show that
    // nothing is rounded, and NaN, which equals no number, falls to the same side as an absent
    // value. A stored language of 1 is Chinese.
    struct Case {
        float symbols, language;
        bool symbolsOn;
        Language expected;
    } cases[] = {
        {0.0f, 0.0f, false, Language::Chinese}, // absent: a store from before the options
        {1.0f, 2.0f, true, Language::English},  {0.0f, 1.0f, false, Language::Chinese},
        {2.0f, 3.0f, false, Language::Chinese}, {-1.0f, -2.0f, false, Language::Chinese},
        {NAN, NAN, false, Language::Chinese},   {0.999f, 2.001f, false, Language::Chinese},
    };
    for (const Case& c : cases) {
        // Written straight to the store, because the setters cannot produce most of these values.
        // Both keys are overwritten in each round, so nothing of the previous case remains.
        settings::write(options::kColorSymbolsKey, c.symbols);
        settings::write(options::kLanguageKey, c.language);
        EXPECT_EQ(options::symbolsOn(), c.symbolsOn) << c.symbols;
        EXPECT_EQ(options::language(), c.expected) << c.language;
    }
}

TEST_F(OptionsTest, EachSetterWritesItsOwnKeyAtOnceAndLeavesTheOthers) {
    // 1.5, 3 and 42.5 have exact binary forms, so they can be compared for equality after the trip
    // through the file.
    settings::write(settings::kMemoriseTimeKey, 1.5f);
    settings::write(settings::kFillTimeKey, 3.0f);
    settings::write(settings::kBestScoreKey, 42.5f);
    options::setSymbolsOn(true);
    options::setLanguage(Language::English);
    // Read back from the file, as the next launch would.
    ASSERT_TRUE(KeyValueStore::instance().open((storeDir / "store").string()));
    EXPECT_TRUE(options::symbolsOn());
    EXPECT_EQ(options::language(), Language::English);
    EXPECT_EQ(settings::read(settings::kMemoriseTimeKey), 1.5f);
    EXPECT_EQ(settings::read(settings::kFillTimeKey), 3.0f);
    EXPECT_EQ(settings::read(settings::kBestScoreKey), 42.5f);

    // Off and Chinese are also what an empty store reads as. Since on and English were just seen
    // in the file, reading off and Chinese after the next opening proves that the old values were
    // replaced.
    options::setSymbolsOn(false);
    options::setLanguage(Language::Chinese);
    ASSERT_TRUE(KeyValueStore::instance().open((storeDir / "store").string()));
    EXPECT_FALSE(options::symbolsOn());
    EXPECT_EQ(options::language(), Language::Chinese);
}

// The web may start a player who chose nothing in English; a choice, Chinese too, wins over it.
TEST_F(OptionsTest, APlatformDefaultHoldsOnlyUntilThePlayerChooses) {
    options::setDefaultLanguage(Language::English);
    EXPECT_EQ(options::language(), Language::English);
    // Chinese is chosen while the default is English, because only this pairing tells a stored
    // Chinese from no choice at all: a setter that left the key empty for Chinese would make the
    // next line read English.
    options::setLanguage(Language::Chinese);
    EXPECT_EQ(options::language(), Language::Chinese);
}

// A first tag counts as Chinese when it is "zh" in either case, alone or followed by a region
// after "-" or "_". An empty list and a list holding an empty tag differ: the first gives Chinese,
// the second English, as any other language does.
TEST_F(OptionsTest, ThePlayersFirstLanguageNamesTheDefault) {
    struct Case {
        std::vector<std::string> preferred;
        Language expected;
    } cases[] = {
        {{}, Language::Chinese},
        {{"zh-CN"}, Language::Chinese},
        {{"ZH-hk", "en"}, Language::Chinese},
        {{"zh_TW.UTF-8"}, Language::Chinese},
        {{"zh"}, Language::Chinese},
        {{"en-US", "zh-CN"}, Language::English}, // the first one counts
        {{"fr_FR.UTF-8"}, Language::English},
        {{"z"}, Language::English},
        {{""}, Language::English},
    };
    for (const Case& c : cases) {
        // Joins the tags just to name the failing case in the message; the empty list shows as
        // nothing.
        std::string shown;
        for (const std::string& tag : c.preferred)
            shown += tag + " ";
        EXPECT_EQ(options::languageFor(c.preferred), c.expected) << shown;
    }
}

TEST_F(OptionsTest, EveryEnglishTextIsPlainAsciiAndKeepsTheNumberFormat) {
    for (int i = 0; i < kTextCount; ++i) {
        // The cast relies on the text ids running from 0 to kTextCount - 1 without gaps; a new
        // text is then covered here without a change to the test.
        auto id = static_cast<TextId>(i);
        std::string chinese = textIn(id, Language::Chinese),
                    english = textIn(id, Language::English);
        EXPECT_FALSE(english.empty()) << chinese;
        // ASCII codes lie below 128, so their top bit is clear, while every byte of a longer UTF-8
        // character has it set. One Chinese character or curly quote in an English text is enough
        // to fail.
        EXPECT_TRUE(std::all_of(english.begin(), english.end(), [](char c) {
            return (c & 0x80) == 0;
        })) << english;
        // The two languages must agree on whether a number is shown, since gameText is given the
        // same arguments whichever is chosen.
        EXPECT_EQ(chinese.find("%.1f") != std::string::npos,
                  english.find("%.1f") != std::string::npos)
            << english;
    }
    options::setLanguage(Language::English);
    // 12.25 is exact in binary and lies halfway between 12.2 and 12.3; the formatting takes the
    // even digit on a tie, so 12.2 is expected in both languages.
    EXPECT_EQ(gameText(TextId::BestScore, 12.25f), "Best score: 12.2 points");
    EXPECT_EQ(gameImage("done.png"), "en/done.png");
    EXPECT_EQ(gameImage("back.png"), "back.png"); // no words on it
    options::setLanguage(Language::Chinese);
    EXPECT_EQ(gameText(TextId::BestScore, 12.25f), "最高纪录：12.2 分");
    EXPECT_EQ(gameImage("done.png"), "done.png");
}

// The button names the other language; pressing it stores the choice and brings a new menu whose
// words are in that language.
TEST_F(OptionsTest, TheLanguageButtonSwitchesTheStartMenu) {
    go(StartScene::create());
    MenuItem* button = itemWithTag(running(), StartScene::kTagLanguage);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(imageOf(button), "language_english.png");
    // The picture files carry this spelling, so the string has to match it letter for letter.
    EXPECT_EQ(imageOf(itemWithTag(running(), StartScene::kTagChallenge)), "chanllege.png");
    // In the free bottom-left corner, 10 units in.
    Size s = button->getContentSize();
    // The position is the button's centre, so half the width plus 10 puts its left edge at x = 10;
    // a button 80 wide would have its centre at 50. The height works the same way.
    EXPECT_FLOAT_EQ(button->getPosition().x, s.width / 2 + 10);
    EXPECT_FLOAT_EQ(button->getPosition().y, s.height / 2 + 10);

    // The press replaces the menu, so button belongs to the old one from here on and every item is
    // looked up anew.
    press(StartScene::kTagLanguage);
    EXPECT_EQ(options::language(), Language::English);
    ASSERT_NE(dynamic_cast<StartScene*>(running()), nullptr);
    EXPECT_EQ(imageOf(itemWithTag(running(), StartScene::kTagLanguage)), "language_chinese.png");
    const std::pair<int, const char*> modes[] = {
        {StartScene::kTagChallenge, "en/chanllege.png"},
        {StartScene::kTagMemory, "en/trianning.png"},
        {StartScene::kTagSettings, "en/game_settings.png"}};
    for (auto [tag, image] : modes)
        EXPECT_EQ(imageOf(itemWithTag(running(), tag)), image);

    // The second press starts from a stored choice, not from the default, and must lead back to
    // the pictures without the "en/" folder.
    press(StartScene::kTagLanguage);
    EXPECT_EQ(options::language(), Language::Chinese);
    EXPECT_EQ(imageOf(itemWithTag(running(), StartScene::kTagChallenge)), "chanllege.png");
}

// By default the loading screen reads exactly its list; a chosen option adds its own pictures after
// it, so the screens that show them need no reading from storage.
TEST_F(OptionsTest, TheLoadingScreenReadsTheChosenOptionsPicturesAfterItsList) {
    // extra is what the options add to the 98 images of the plain list. The last case has both on
    // and expects the sum, so neither option may displace the other's pictures.
    struct Case {
        bool symbols;
        Language language;
        int extra;
    } cases[] = {{false, Language::Chinese, 0},
                 {true, Language::Chinese, kPaletteSize},
                 {false, Language::English, int(wordedImages().size())},
                 {true, Language::English, kPaletteSize + int(wordedImages().size())}};
    for (const Case& c : cases) {
        start(960, 640);
        // The options have to be set before the loading scene is built and entered, as its total
        // depends on them.
        options::setSymbolsOn(c.symbols);
        options::setLanguage(c.language);
        // With both caches emptied, a picture found at the end of the round was read by this
        // loading screen and is no leftover of an earlier round.
        SpriteFrameCache::instance().removeAll();
        TextureCache::instance().removeAll();
        TextureCache::instance().setDeterministicDelivery(true);
        Scene* scene = LoadingScene::createScene();
        go(scene);
        // The layer is the scene's last child. Holding it in a Ptr keeps its counters readable
        // even if the start menu replaces the scene while the frames run.
        Ptr<LoadingScene> layer = dynamic_cast<LoadingScene*>(scene->getChildren().back().get());
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->total(), 98 + c.extra);
        // The budget grows with the list: 98 images get 103 frames, and each added picture gets
        // one more.
        frames(layer->total() + 5);
        EXPECT_EQ(layer->loaded(), layer->total());
        for (const std::string& name : LoadingScene::optionImages())
            EXPECT_NE(TextureCache::instance().find(name), nullptr) << name;
    }
}

// Takes go, press and the language reset from OptionsTest and adds the language as the parameter.
class SymbolsSwitchTest : public OptionsTest, public ::testing::WithParamInterface<Language> {};

// Below the best-score line, labelled in the chosen language, its label and its picture telling
// the state, and stored the moment it is pressed.
TEST_P(SymbolsSwitchTest, ShowsAndStoresTheState) {
    Language language = GetParam();
    // Set before the scene is created, so that its labels are built in this language.
    options::setLanguage(language);
    go(HuemindSettingScene::createScene());
    auto* scene = dynamic_cast<HuemindSettingScene*>(running());
    ASSERT_NE(scene, nullptr);
    Label* label = scene->getSymbolsLabel();
    ASSERT_NE(label, nullptr);
    MenuItem* toggle = itemWithTag(scene, HuemindSettingScene::kTagSymbolsToggle);
    ASSERT_NE(toggle, nullptr);
    Label* best = scene->getTimeLabels().at(2).get();
    // y grows upwards, so the label's top edge must lie below the best-score line's bottom edge.
    // Comparing the centres alone would let the two overlap.
    EXPECT_LT(label->getPosition().y + label->getContentSize().height / 2,
              best->getPosition().y - best->getContentSize().height / 2);
    EXPECT_FLOAT_EQ(label->getPosition().x, best->getPosition().x);
    EXPECT_FLOAT_EQ(worldCentre(toggle).y, label->getPosition().y);

    struct State {
        bool on;
        TextId text;
        const char* image;
    };
    // The order matters: symbols start off, so the first press must turn them on and the second
    // off again.
    for (State expected : {State{true, TextId::SymbolsOn, "switch_on.png"},
                           State{false, TextId::SymbolsOff, "switch_off.png"}}) {
        press(HuemindSettingScene::kTagSymbolsToggle);
        EXPECT_EQ(options::symbolsOn(), expected.on);
        EXPECT_EQ(settings::read(options::kColorSymbolsKey), expected.on ? 1.0f : 0.0f);
        // The label fetched before the presses is read again, so the scene has to change its text
        // in place, while the switch is looked up afresh each time.
        EXPECT_EQ(label->getString(), textIn(expected.text, language));
        EXPECT_EQ(imageOf(itemWithTag(scene, HuemindSettingScene::kTagSymbolsToggle)),
                  expected.image);
    }
    for (const auto& text : scene->getTimeLabels())
        EXPECT_EQ(hasCjk(text->getString()), language == Language::Chinese) << text->getString();
}

// The vibration: its switch only where the device can buzz, below the symbols, off until pressed;
// then a short buzz for a painted piece and the verdicts' own, and none at all while it is off.
TEST_F(OptionsTest, TheVibrationSwitchShowsOnlyWhereTheDeviceCanBuzz) {
    go(HuemindSettingScene::createScene());
    EXPECT_EQ(itemWithTag(running(), HuemindSettingScene::kTagHapticsToggle), nullptr);

    std::vector<std::vector<int>> buzzes;
    // Setting a vibrator is what makes the device count as able to buzz. This one records each
    // pattern, and the scene is then built again because the first was built without the switch.
    Director::instance().setVibrator([&](const std::vector<int>& p) { buzzes.push_back(p); });
    go(HuemindSettingScene::createScene());
    auto* scene = dynamic_cast<HuemindSettingScene*>(running());
    ASSERT_NE(scene, nullptr);
    MenuItem* toggle = itemWithTag(scene, HuemindSettingScene::kTagHapticsToggle);
    ASSERT_NE(toggle, nullptr);
    MenuItem* symbols = itemWithTag(scene, HuemindSettingScene::kTagSymbolsToggle);
    EXPECT_FLOAT_EQ(worldCentre(toggle).x, worldCentre(symbols).x);
    // The symbols switch is the higher one, so the difference is positive: with a row gap of 40
    // the vibration switch would sit 60 lower.
    EXPECT_NEAR(worldCentre(symbols).y - worldCentre(toggle).y, 1.5f * scene->getRowGap(), 1e-3);
    EXPECT_EQ(imageOf(toggle), "switch_off.png");
    EXPECT_FALSE(options::hapticsOn());

    Ptr<ShapeSprite> piece(ShapeSprite::createSprite("shape_rect.png"));
    ASSERT_NE(piece, nullptr);
    // The piece stands in no figure and no scene, so the test itself supplies the colour that
    // painting asks for.
    piece->_selectedColorCallback = [] { return rand_game_color(0); };
    piece->paintPicked();
    haptics::verdict(true);
    EXPECT_TRUE(buzzes.empty()) << "off by default";

    press(HuemindSettingScene::kTagHapticsToggle);
    EXPECT_EQ(settings::read(options::kHapticsKey), 1.0f);
    EXPECT_EQ(imageOf(itemWithTag(scene, HuemindSettingScene::kTagHapticsToggle)), "switch_on.png");
    // The same calls as before the press, so the switch alone accounts for the buzzes now
    // recorded.
    piece->paintPicked();
    haptics::verdict(true);
    haptics::verdict(false);
    // In order: the painted piece, the right verdict, the wrong verdict. The whole list is
    // compared, so a buzz from pressing the switch itself would fail as well.
    EXPECT_EQ(buzzes, (std::vector<std::vector<int>>{{15}, {40, 80, 40}, {200}}));
    // The vibrator refers to the local buzzes, so it is removed before that vector goes out of
    // scope.
    Director::instance().setVibrator({});
}

// Runs the test once per language. The lambda gives the runs readable names, which must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(BothLanguages, SymbolsSwitchTest,
                         ::testing::Values(Language::Chinese, Language::English),
                         [](const auto& info) {
                             return info.param == Language::English ? "English" : "Chinese";
                         });

} // namespace
