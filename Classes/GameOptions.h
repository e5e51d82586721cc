#pragma once
// The two display options: colour symbols on the pieces and the swatches, and the language of
// every text. Each lives under its own key of the store, written at once and read at the moment of
// use; an absent key means off and the default language (Chinese unless the platform names the
// player's), so a store written before the options reads as it did.

#include <string>
#include <vector>

enum class Language { Chinese, English };

namespace game_options {

constexpr const char* kColorSymbolsKey = "COLOR_SYMBOLS_KEY";
constexpr const char* kLanguageKey = "LANGUAGE_KEY";
constexpr const char* kHapticsKey = "HAPTICS_KEY";

// What the keys hold. 0.0 (absent) is "off" and "not chosen"; any other value is read as those and
// reported by logUnknownValues.
constexpr float kSymbolsShown = 1.0f;
constexpr float kChineseChosen = 1.0f;
constexpr float kEnglishChosen = 2.0f;
constexpr float kHapticsOn = 1.0f;

bool symbolsOn();
void setSymbolsOn(bool on);

// A short buzz when a piece is painted and another for the verdict, where the device can buzz
// (Director::canVibrate); the settings screen shows its switch only there.
bool hapticsOn();
void setHapticsOn(bool on);

// The chosen language, or the default while the player has chosen none.
Language language();
void setLanguage(Language language);

// The language of a player who has not chosen one: Chinese unless the platform says otherwise
// before launch (the browser's preferred languages, the desktop's locale). Not stored.
void setDefaultLanguage(Language language);
// The default for the player's languages, most preferred first (language tags or locale names):
// Chinese for one starting "zh", English for any other, Chinese when there are none.
Language languageFor(const std::vector<std::string>& preferred);

// One log line for each key that holds a value the game does not know. Called at launch.
void logUnknownValues();

} // namespace game_options
