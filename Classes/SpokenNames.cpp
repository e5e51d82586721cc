/*
 * Turns scene nodes into the words spoken for them. install hands the function of to the
 * director's speech object as its namer; of picks a naming routine by the node's type, and those
 * routines fetch their words for the language currently set. An empty string means the node has no
 * name here. say bypasses naming and speaks a ready text.
 */
#include "SpokenNames.h"

#include "ChanllegeTypeScene.h"
#include "ColorSymbols.h"
#include "GameOptions.h"
#include "HuemindGameScene.h"
#include "HuemindHelpScene.h"
#include "HuemindMainScene.h"
#include "HuemindResultScene.h"
#include "HuemindSettingScene.h"
#include "ShapeContainer.h"
#include "ShapeSprite.h"
#include "StartScene.h"
#include "TextTable.h"
#include "engine/app/Director.h"
#include "engine/scene/Label.h"
#include "engine/ui/Menu.h"

#include <algorithm>
#include <cstdio>

using namespace engine;

namespace spoken_names {

namespace {

const char* spoken(SpokenId id) {
    return spokenIn(id, game_options::language());
}

// Relies on the enumerators after first being consecutive and in index order: the colour words
// from Red follow the palette, the symbol words from Circle follow the symbols. Inserting an
// unrelated id among them would shift the words.
SpokenId offset(SpokenId first, int index) {
    return static_cast<SpokenId>(static_cast<int>(first) + index);
}

std::string screenName(const Node& node) {
    if (dynamic_cast<const StartScene*>(&node))
        return spoken(SpokenId::StartScreen);
    if (dynamic_cast<const HuemindMainScene*>(&node))
        return spoken(SpokenId::MemoryMenuScreen);
    if (dynamic_cast<const HuemindGameScene*>(&node))
        return spoken(SpokenId::MemoryPlayScreen);
    if (dynamic_cast<const ChanllegeTypeScene*>(&node))
        return spoken(SpokenId::ChallengeScreen);
    if (dynamic_cast<const HuemindResultScene*>(&node))
        return spoken(SpokenId::ResultScreen);
    if (dynamic_cast<const HuemindSettingScene*>(&node))
        return spoken(SpokenId::SettingsScreen);
    if (dynamic_cast<const HuemindHelpScene*>(&node))
        return spoken(SpokenId::HelpScreen);
    return {};
}

std::string pieceName(const ShapeSprite& piece) {
    int place = 0, count = 1;
    if (piece._parentContainer) {
        std::vector<ShapeSprite*> pieces = piece._parentContainer->pieces();
        auto at = std::find(pieces.begin(), pieces.end(), &piece);
        count = static_cast<int>(pieces.size());
        place = static_cast<int>(at - pieces.begin());
    }
    // The colour named is the one shown, not the original, so the spoken name does not give the
    // answer away.
    int colour = color_symbols::symbolOfColor(piece.getShapeColor());
    std::string what = colourName(colour);
    if (colour != color_symbols::kNone && game_options::symbolsOn())
        what += std::string(game_options::language() == Language::English ? ", " : "，") +
                spoken(offset(SpokenId::Circle, colour));
    char text[200];
    // The text from the table is itself the format, so in each language it must take two ints and
    // then a string, in this order. The third of seven pieces passes 3 and 7.
    std::snprintf(text, sizeof text, spoken(SpokenId::Piece), place + 1, count, what.c_str());
    return text;
}

// The words of a labelled control: its labels' texts.
std::string labelsOf(const Node& node) {
    std::string text;
    for (const auto& child : node.getChildren())
        if (auto* label = dynamic_cast<const Label*>(child.get()))
            text += label->getString();
    return text;
}

// The image name is tried first, then the swatch names, then the button's own labels. A button
// without a normal image has an empty image name.
std::string buttonName(const MenuItemSprite& item) {
    Sprite* look = item.getNormalImage();
    std::string image = look ? look->getImageName() : std::string();
    if (const char* words = buttonLabelIn(image, game_options::language()))
        return words;
    // The colour picker's swatches: menu_shape_<colour>_normal.png.
    static constexpr const char* kSwatches[] = {"red", "green", "blue", "yellow", "purple"};
    // The swatch order must match the palette, since the position is passed on as the palette
    // index: menu_shape_blue_normal.png is at 2 and gets the word two after Red.
    for (int i = 0; i < 5; ++i)
        if (image == std::string("menu_shape_") + kSwatches[i] + "_normal.png")
            return colourName(i);
    return labelsOf(item);
}

} // namespace

// An index outside the palette gets the blank word, so callers need no range check of their own.
std::string colourName(int paletteIndex) {
    if (paletteIndex < 0 || paletteIndex >= kPaletteSize)
        return spoken(SpokenId::Blank);
    return spoken(offset(SpokenId::Red, paletteIndex));
}

// The order of the casts matters: a ShapeSprite is also a Sprite, so it is handled first, and one
// out of keyboard reach returns empty at once.
std::string of(const Node& node) {
    if (auto* piece = dynamic_cast<const ShapeSprite*>(&node))
        return piece->isFocusable() ? pieceName(*piece) : std::string();
    if (auto* item = dynamic_cast<const MenuItemSprite*>(&node))
        return buttonName(*item);
    if (auto* item = dynamic_cast<const MenuItem*>(&node))
        return labelsOf(*item);
    if (dynamic_cast<const Scene*>(&node))
        return screenName(node);
    // A challenge dialog's verdict is a picture.
    if (auto* sprite = dynamic_cast<const Sprite*>(&node)) {
        if (sprite->getImageName() == "success.png")
            return spoken(SpokenId::Passed);
        if (sprite->getImageName() == "fail.png")
            return spoken(SpokenId::Failed);
    }
    return {};
}

void install() {
    // The lambda captures nothing and the options are read at each naming, so a change of language
    // or symbols needs no new install.
    Director::instance().spoken().setNamer([](const Node& node) { return of(node); });
}

void say(const std::string& text) {
    Director::instance().spoken().say(text);
}

} // namespace spoken_names
