// The English twin of every picture with words on it: the same buttons and help pages with English
// words, under en/ and the Chinese picture's name, so the game swaps one name for the other.

#include "ButtonArt.h"
#include "HelpPages.h"
#include "Pictures.h"
#include "TextTable.h"

#include <string>

namespace artgen {

namespace {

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
        // The game's own words for its buttons (TextTable), which a screen reader says too.
        const char* label = buttonLabelIn(chinese.normal, Language::English);
        if (!label)
            continue;
        ButtonSpec english = chinese;
        english.label = label;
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
