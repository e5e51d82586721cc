/*
 * Keeps the options as floats in the game_settings store and turns them back into on/off or a
 * language. Nothing is cached: a getter reads its key anew and compares it with the exact value
 * its setter writes, so an unknown value counts as off or as no choice. Only the default language
 * lives in memory, so it has to be set again in every run.
 */
#include "GameOptions.h"

#include "GameSettings.h"
#include "engine/core/Log.h"

namespace game_options {

namespace {
Language defaultLanguage = Language::Chinese;
} // namespace

bool symbolsOn() {
    return game_settings::read(kColorSymbolsKey) == kSymbolsShown;
}

void setSymbolsOn(bool on) {
    game_settings::write(kColorSymbolsKey, on ? kSymbolsShown : 0.0f);
}

bool hapticsOn() {
    return game_settings::read(kHapticsKey) == kHapticsOn;
}

void setHapticsOn(bool on) {
    game_settings::write(kHapticsKey, on ? kHapticsOn : 0.0f);
}

Language language() {
    float stored = game_settings::read(kLanguageKey);
    if (stored == kEnglishChosen)
        return Language::English;
    if (stored == kChineseChosen)
        return Language::Chinese;
    // Reached for 0.0 and for any unknown value alike.
    return defaultLanguage;
}

void setLanguage(Language language) {
    // Stored even when it equals the default, so a later setDefaultLanguage cannot change the
    // player's choice.
    game_settings::write(kLanguageKey,
                         language == Language::English ? kEnglishChosen : kChineseChosen);
}

void setDefaultLanguage(Language language) {
    defaultLanguage = language;
}

Language languageFor(const std::vector<std::string>& preferred) {
    if (preferred.empty())
        return Language::Chinese;
    // Only the first entry counts: {"en-US", "zh-CN"} gives English, although Chinese is listed
    // second.
    const std::string& first = preferred.front();
    // The size check guards first[1]: a one-letter locale name such as "C" gives English.
    bool chinese = first.size() >= 2 && (first[0] == 'z' || first[0] == 'Z') &&
                   (first[1] == 'h' || first[1] == 'H');
    return chinese ? Language::Chinese : Language::English;
}

void logUnknownValues() {
    // These tests mirror the getters above; a new stored value must be added in both places.
    float symbols = game_settings::read(kColorSymbolsKey);
    if (symbols != 0.0f && symbols != kSymbolsShown)
        engine::logf("options: %s holds %g, which means nothing; colour symbols stay off",
                     kColorSymbolsKey, static_cast<double>(symbols));
    float haptics = game_settings::read(kHapticsKey);
    if (haptics != 0.0f && haptics != kHapticsOn)
        engine::logf("options: %s holds %g, which means nothing; vibration stays off", kHapticsKey,
                     static_cast<double>(haptics));
    float language = game_settings::read(kLanguageKey);
    if (language != 0.0f && language != kChineseChosen && language != kEnglishChosen)
        engine::logf("options: %s holds %g, which names no language; the default is used",
                     kLanguageKey, static_cast<double>(language));
}

} // namespace game_options
