/*
 * Holds the game's words in constant tables and looks them up in one of two ways. Drawn and spoken
 * texts are indexed directly by their enum's value, so a row's place is its key, while button
 * words are searched by picture name. A second group of functions tells which pictures have an
 * English twin and builds the twin's path, using the same folder prefix that the button lookup
 * strips.
 */
#include "TextTable.h"

#include <algorithm>

namespace {

// Both members point at string literals, which live as long as the program, so the lookups can
// return them without a copy and callers must not free them.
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
    {"振动：开", "Vibration: On"},
    {"振动：关", "Vibration: Off"},
};

// Indexed by SpokenId.
constexpr Texts kSpoken[kSpokenCount] = {
    {"开始", "Start"},
    {"记忆模式", "Memory mode"},
    {"记忆模式：记住颜色，再按原样填色", "Memory mode: remember the colours, then paint them back"},
    {"挑战模式", "Challenge"},
    {"结果", "Result"},
    {"时间设置", "Time settings"},
    {"帮助", "Help"},
    {"返回", "Back"},
    {"第 %d 块，共 %d 块，%s", "piece %d of %d, %s"},
    {"空白", "blank"},
    {"已选颜色：%s", "Picked colour: %s"},
    {"记忆时间到，开始填色", "Memorise time is over: paint the figure"},
    {"过关", "Level passed"},
    {"挑战结束", "Challenge over"},
    {"红色", "red"},
    {"绿色", "green"},
    {"蓝色", "blue"},
    {"黄色", "yellow"},
    {"紫色", "purple"},
    {"圆形", "circle"},
    {"三角形", "triangle"},
    {"正方形", "square"},
    {"菱形", "diamond"},
    {"星形", "star"},
};

// By the Chinese picture's name: the words on it (as tools/artgen/Buttons.cpp draws them) and on
// its English twin (which tools/artgen/EnglishTwins.cpp draws from here).
struct ButtonLabel {
    // Matched exactly against the normal picture's name. Pressed pictures such as
    // "done_selected.png" have no row and give nullptr.
    const char* image;
    Texts words;
};
// Searched by name, so unlike the two tables above the order of rows carries no meaning.
constexpr ButtonLabel kButtonLabels[] = {
    {"chanllege.png", {"挑战模式", "Challenge"}},
    {"trianning.png", {"记忆模式", "Memory"}},
    {"game_settings.png", {"时间设置", "Time settings"}},
    {"game_level_easy.png", {"简单", "Easy"}},
    {"game_level_normal.png", {"普通", "Normal"}},
    {"game_level_hard.png", {"困难", "Hard"}},
    {"game_level_help.png", {"帮助", "Help"}},
    {"done.png", {"完成", "Done"}},
    {"continue.png", {"继续", "Continue"}},
    {"again.png", {"再来一次", "Try again"}},
    {"nextgame.png", {"下一关", "Next level"}},
    {"backmenu.png", {"返回菜单", "Main menu"}},
    {"dlg_game_settings.png", {"时间设置", "Settings"}},
    {"give_up.png", {"放弃", "Give up"}},
    {"go_on.png", {"继续挑战", "Resume"}},
    // The language button names the other language in its own words.
    {"language_english.png", {"English", "English"}},
    {"language_chinese.png", {"中文", "中文"}},
    {"back.png", {"返回", "Back"}},
};

// buttonLabelIn strips this prefix by its length, 3, so the two must change together.
constexpr const char* kEnglishFolder = "en/";

} // namespace

// The id's value is the row, so it must be a real enumerator, and a new TextId needs its row at
// the same place in kTexts. Any language but English gets the Chinese text.
const char* textIn(TextId id, Language language) {
    const Texts& texts = kTexts[static_cast<int>(id)];
    return language == Language::English ? texts.english : texts.chinese;
}

// Piece takes two ints and then a string, in that order in both languages, so one argument list
// serves either format.
const char* spokenIn(SpokenId id, Language language) {
    const Texts& texts = kSpoken[static_cast<int>(id)];
    return language == Language::English ? texts.english : texts.chinese;
}

const char* buttonLabelIn(const std::string& image, Language language) {
    // rfind from position 0 can match only at the start, which makes it a prefix test:
    // "en/done.png" becomes "done.png" and finds "Done", and a plain "done.png" passes unchanged.
    std::string name = image.rfind(kEnglishFolder, 0) == 0 ? image.substr(3) : image;
    for (const ButtonLabel& label : kButtonLabels)
        if (name == label.image)
            return language == Language::English ? label.words.english : label.words.chinese;
    return nullptr;
}

const std::vector<std::string>& wordedImages() {
    // Built on the first call and kept, so the returned reference stays valid between calls.
    // Pressed pictures are listed apart from the normal ones, since each needs a twin of its own.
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
    // Compares whole names, so "en/done.png" is not found; nor are "back.png" and the language
    // buttons, which the list leaves out.
    const auto& images = wordedImages();
    return std::find(images.begin(), images.end(), image) != images.end();
}

// Only joins the path and checks nothing: "done.png" gives "en/done.png", and an unlisted name
// gets a path too. hasEnglishTwin answers whether the twin is expected.
std::string englishTwinOf(const std::string& image) {
    return kEnglishFolder + image;
}
