#pragma once
// Every text the game draws, in Chinese and in English, and the images whose pictures carry words.
// Plain data without the engine: the art generator and the font checks read it as well.

#include "GameOptions.h"

#include <string>
#include <vector>

enum class TextId {
    MemoriseTime,    // one number: seconds per piece
    FillTime,        // one number: seconds per piece
    BestScore,       // one number: points
    SymbolsOn,       // the symbols toggle's label while they are shown
    SymbolsOff,      // ... and while they are not
    ReferenceAnswer, // caption of the figure as it was shown
    YourAnswer,      // caption of the figure as the player painted it
    RightVerdict,
    WrongVerdict,
    LevelScore,  // one number: points
    RunTotal,    // one number: points
    PromptTitle, // the give-up prompt
    PromptBody,
    VibrationOn, // the vibration toggle's label while it is on (shown where the device can buzz)
    VibrationOff,
};
constexpr int kTextCount = static_cast<int>(TextId::VibrationOff) + 1;

// The text in that language. Numbers are filled in with printf formats, the same in both.
const char* textIn(TextId id, Language language);

// What a screen reader says of the screens (the web page's live region); never drawn, so the
// fonts need not carry it.
enum class SpokenId {
    StartScreen,
    MemoryMenuScreen,
    MemoryPlayScreen,
    ChallengeScreen,
    ResultScreen,
    SettingsScreen,
    HelpScreen,
    Back,
    Piece,    // "%d", "%d", then the colour: the piece's place, the count, what it shows
    Blank,    // a piece not painted yet
    Picked,   // one text: the colour
    PaintNow, // the memorise countdown is over
    Passed,   // a challenge dialog's verdict
    Failed,
    Red, // the palette's colours, in picker order
    Green,
    Blue,
    Yellow,
    Purple,
    Circle, // their symbols, in the same order
    Triangle,
    Square,
    Diamond,
    Star,
};
constexpr int kSpokenCount = static_cast<int>(SpokenId::Star) + 1;
const char* spokenIn(SpokenId id, Language language);
// The words on a worded button picture (by the Chinese picture's name, its English twin's too);
// nullptr for a picture without words.
const char* buttonLabelIn(const std::string& image, Language language);

// The pictures with words on them, by the names the Chinese game loads. Each has an English twin,
// the same size and style, drawn by the art generator.
const std::vector<std::string>& wordedImages();
bool hasEnglishTwin(const std::string& image);
std::string englishTwinOf(const std::string& image);
