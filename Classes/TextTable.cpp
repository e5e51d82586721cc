/*
 * Holds the game's wording as constant data and answers lookups on it. textIn picks a string by id
 * and language. The image functions work on file names alone: hasEnglishTwin checks a name against
 * the list, and englishTwinOf builds the twin's path without checking, so callers need to ask the
 * first before relying on the second.
 */
#include "TextTable.h"

#include <algorithm>

namespace {

// One row of the table; a row's place, not its content, ties it to a TextId, so both lists must
// change together.
struct Texts {
    const char* chinese;
    const char* english;
};

// Indexed by TextId. ASCII only in English: the fonts keep printable ASCII for every language.
constexpr Texts kTexts[kTextCount] = {
    {"记忆颜色时间: %.1f 秒/块", "Memorise time: %.1f s per piece"},
    {"颜色填充时间: %.1f 秒/块", "Fill time: %.1f s per piece"},
    {"最高纪录：%.1f 分", "Best score: %.1f points"},
    {"颜色符号：开", "Colour symbols: On"},
    {"颜色符号：关", "Colour symbols: Off"},
    {"参考答案", "Correct answer"},
    {"你的答案", "Your answer"},
    {"你真厉害！", "You're amazing!"},
    {"下次一定能对，别灰心！", "You'll get it next time!"},
    {"本关得分：%.1f 分", "Level score: %.1f points"},
    {"闯关总得分：%.1f 分", "Total score: %.1f points"},
    {"提示", "Paused"},
    {"你正在游戏挑战中，要放弃吗？", "The challenge is still on.\nDo you want to give up?"},
};

constexpr const char* kEnglishFolder = "en/";

} // namespace

const char* textIn(TextId id, Language language) {
    // The index is not range-checked: id must be a real TextId.
    const Texts& texts = kTexts[static_cast<int>(id)];
    // Chinese is the fallback for every value other than English.
    return language == Language::English ? texts.english : texts.chinese;
}

const std::vector<std::string>& wordedImages() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string> images = {
        // Start menu.
        "chanllege.png", "chanllege_down.png", "trianning.png", "trainning_down.png",
        "game_settings.png", "game_settings_selected.png",
        // Memory mode menu.
        "game_level_easy.png", "game_level_easy_selected.png", "game_level_normal.png",
        "game_level_normal_selected.png", "game_level_hard.png", "game_level_hard_selected.png",
        "game_level_help.png", "game_level_help_selected.png",
        // Game and result screens.
        "done.png", "done_selected.png", "continue.png", "continue_selected.png",
        // Challenge dialogs.
        "again.png", "again2.png", "nextgame.png", "nextgame2.png", "backmenu.png", "backmenu2.png",
        "dlg_game_settings.png", "dlg_game_settings_selected.png", "give_up.png",
        "give_up_selected.png", "go_on.png", "go_on_selected.png",
        // Help pages.
        "help1.png", "help2.png", "help3.png", "help4.png"};
    return images;
}

bool hasEnglishTwin(const std::string& image) {
    const auto& images = wordedImages();
    // Matches the whole name exactly: "done.png" is found, "en/done.png" is not.
    return std::find(images.begin(), images.end(), image) != images.end();
}

std::string englishTwinOf(const std::string& image) {
    // For example, "done.png" becomes "en/done.png".
    return kEnglishFolder + image;
}
