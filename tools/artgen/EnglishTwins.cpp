// The English twin of every picture with words on it: the same buttons and help pages with English
// words, under en/ and the Chinese picture's name, so the game swaps one name for the other.

#include "ButtonArt.h"
#include "HelpPages.h"
#include "Pictures.h"
#include "TextTable.h"

#include <map>
#include <string>

namespace artgen {

namespace {

// By the name of the Chinese button's normal picture.
const std::map<std::string, const char*> kButtonLabels = {
    {"chanllege.png", "Challenge"},
    {"trianning.png", "Memory"},
    {"game_settings.png", "Time settings"},
    {"game_level_easy.png", "Easy"},
    {"game_level_normal.png", "Normal"},
    {"game_level_hard.png", "Hard"},
    {"game_level_help.png", "Help"},
    {"done.png", "Done"},
    {"continue.png", "Continue"},
    {"again.png", "Try again"},
    {"nextgame.png", "Next level"},
    {"backmenu.png", "Main menu"},
    {"dlg_game_settings.png", "Settings"},
    {"give_up.png", "Give up"},
    {"go_on.png", "Resume"},
};

const HelpTexts kEnglishHelp = {
    {{{"Remember the colours",
       "Look at the figure and remember the colour\nof every piece. Take as long as you like."},
      {"Touch the figure",
       "When you're ready, touch the figure:\nevery colour vanishes and it turns white."},
      {"Pick and paint",
       "First tap a colour on the left,\nthen touch a piece to paint it that colour."},
      {"Finish and compare",
       "When every piece is painted, press \"Done\"\nand see if it matches the correct answer."}}},
    "Look closely first!",
    "You can repaint",
    "Correct answer",
    "Your answer",
    "You're amazing!",
    "en/done.png",
};

} // namespace

Pictures drawEnglishTwins(const Pictures& pictures) {
    Pictures out;
    for (const ButtonSpec& chinese : labelledButtons()) {
        auto label = kButtonLabels.find(chinese.normal);
        if (label == kButtonLabels.end())
            continue;
        ButtonSpec english = chinese;
        english.label = label->second;
        out[englishTwinOf(chinese.normal)] = labelButton(english, false);
        out[englishTwinOf(chinese.pressed)] = labelButton(english, true);
    }
    Pictures withButtons = pictures;
    withButtons.insert(out.begin(), out.end());
    for (auto& [name, page] : drawHelpPages(withButtons, kEnglishHelp))
        out[englishTwinOf(name)] = std::move(page);
    return out;
}

} // namespace artgen
