/*
 * Builds the settings screen on entry as rows counted up from a base line: the two time labels
 * with their sliders, the best score, and the switches. A slider event goes to onTimeSliderEvent,
 * which turns the thumb's percent into a time, rewrites the label and stores the value. A press on
 * a switch flips the option in game_options, then rebuilds the switch item from the state the
 * option reports. Slider tags and the order of timeLabels tie a control to its value, so both must
 * stay in step with the code that looks them up.
 */
#include "HuemindSettingScene.h"

#include "CornerButton.h"
#include "GameOptions.h"
#include "GameText.h"
#include "SceneMediator.h"
#include "engine/app/Director.h"

#include <nlohmann/json.hpp>

using namespace engine;
namespace settings = game_settings;

namespace {
constexpr const char* kFontFile = "fonts/DFYuanW7-GB2312.ttf";
constexpr Color4B kTextColor{178, 85, 250, 255};
constexpr float kSymbolsRow = 5.0f; // one and a half rows below the best score
constexpr float kHapticsRow = 3.5f; // as far below the symbols

TextId symbolsText() {
    return game_options::symbolsOn() ? TextId::SymbolsOn : TextId::SymbolsOff;
}

TextId hapticsText() {
    return game_options::hapticsOn() ? TextId::VibrationOn : TextId::VibrationOff;
}
} // namespace

HuemindSettingScene* HuemindSettingScene::createScene() {
    HuemindSettingScene* scene = create();
    if (scene)
        scene->addChild(Layer::create());
    return scene;
}

bool HuemindSettingScene::init() {
    if (!BaseScene::init())
        return false;
    addBackButton(
        *this, [this](Ref* sender) { menuBackCallback(sender); }, 1);
    return true;
}

void HuemindSettingScene::onEnter() {
    BaseScene::onEnter();
    // These rows are laid out from the visible size alone, without the visible origin.
    float h = visibleSize.height;
    // Must be set before the first row is added, since makeLabel, addSlider and showSwitch
    // multiply by it. Row 0 lies at 0.02 of the height and row 11 at 0.875: with h = 640 the gap
    // is 547.2 / 11, about 49.7, so row 10.5 lands at about 12.8 + 522.3 = 535.
    rowGap = static_cast<float>((0.875 * h - 0.02 * h) / 11);

    // The seeded value has to be in the member before the label and slider below are made, as both
    // are built from it. The order of the three addLabel calls in this method also fixes the
    // indices in timeLabels: 0 memorise, 1 fill, 2 best score.
    memoriseTime = settings::seed(settings::kMemoriseTimeKey, memoriseTime);
    addLabel(gameText(TextId::MemoriseTime, memoriseTime), 10.5f);
    addSlider({memoriseTimeMin, memoriseTimeMax}, memoriseTime, kTagMemoriseSlider, 9.6f);

    fillTime = settings::seed(settings::kFillTimeKey, fillTime);
    addLabel(gameText(TextId::FillTime, fillTime), 8.5f);
    addSlider({fillTimeMin, fillTimeMax}, fillTime, kTagFillSlider, 7.6f);

    addLabel(gameText(TextId::BestScore, settings::read(settings::kBestScoreKey)), 6.5f);
    addSymbolsToggle();
    // Only where the device can buzz: elsewhere the screen is as it was before the option.
    if (Director::instance().canVibrate())
        addHapticsToggle();
}

Label* HuemindSettingScene::addLabel(const std::string& text, float rowsAboveBase) {
    Label* label = makeLabel(text, rowsAboveBase);
    if (!label)
        return nullptr;
    timeLabels.emplace_back(label);
    addChild(label);
    return label;
}

// Makes and places a label without adding it to the scene. The two switch rows call this directly
// and keep their label in a field of its own, so they don't disturb the indices of timeLabels.
Label* HuemindSettingScene::makeLabel(const std::string& text, float rowsAboveBase) const {
    Label* label =
        Label::createWithTTF(text, kFontFile, labelFontSize, {}, HAlign::Center, VAlign::Top);
    if (!label)
        return nullptr;
    float base = static_cast<float>(0.02 * visibleSize.height);
    label->setTextColor(kTextColor);
    // Anchored at the middle of its left edge, so the left ends of the rows stay aligned when a
    // new value makes a text longer or shorter.
    label->setAnchorPoint({0, 0.5f});
    label->setPosition({visibleSize.width / 12, base + rowsAboveBase * rowGap});
    return label;
}

// The label says what the switch does and its state in words; the switch shows the state by the
// side its knob is on.
void HuemindSettingScene::addSymbolsToggle() {
    symbolsLabel = makeLabel(gameText(symbolsText()), kSymbolsRow);
    if (symbolsLabel)
        addChild(symbolsLabel);
    Menu* menu = Menu::create();
    // At the origin, so that the items can be placed in the same coordinates as the labels and
    // sliders.
    menu->setPosition({0, 0});
    addChild(menu, 1);
    // Has to be set before showSymbolsSwitch, because showSwitch does nothing without a menu. The
    // vibration switch goes into this menu too, so onEnter must call addSymbolsToggle before
    // addHapticsToggle.
    symbolsMenu = menu;
    showSymbolsSwitch();
}

void HuemindSettingScene::showSymbolsSwitch() {
    showSwitch(kTagSymbolsToggle, game_options::symbolsOn(), kSymbolsRow, gameText(symbolsText()),
               [this](Ref* sender) { onSymbolsToggle(sender); });
}

// Shows a state by replacing the whole item: the one with this tag is taken out and a new one is
// made with the pictures, name and callback for the current state. The first call for a tag has no
// earlier item to remove.
void HuemindSettingScene::showSwitch(int tag, bool on, float row, const std::string& name,
                                     MenuItem::Callback onToggle) {
    if (!symbolsMenu)
        return;
    symbolsMenu->removeChildByTag(tag, true);
    auto* toggle = MenuItemImage::create(on ? "switch_on.png" : "switch_off.png",
                                         on ? "switch_on_selected.png" : "switch_off_selected.png",
                                         "", std::move(onToggle));
    if (!toggle)
        return;
    // With a visible width of 960 the right edge belongs at 720, so a switch 80 wide is centred at
    // 680.
    float base = static_cast<float>(0.02 * visibleSize.height);
    // Its right edge lines up with the right ends of the sliders.
    toggle->setPosition(
        {visibleSize.width * 3 / 4 - toggle->getContentSize().width / 2, base + row * rowGap});
    // The next showSwitch finds the item to replace by this tag, so the two switches need
    // different ones.
    toggle->setTag(tag);
    toggle->setAccessibleName(name);
    symbolsMenu->addChild(toggle);
}

void HuemindSettingScene::addHapticsToggle() {
    hapticsLabel = makeLabel(gameText(hapticsText()), kHapticsRow);
    if (hapticsLabel)
        addChild(hapticsLabel);
    showHapticsSwitch();
}

void HuemindSettingScene::showHapticsSwitch() {
    showSwitch(kTagHapticsToggle, game_options::hapticsOn(), kHapticsRow, gameText(hapticsText()),
               [this](Ref* sender) { onHapticsToggle(sender); });
}

void HuemindSettingScene::onHapticsToggle(Ref*) {
    // Flip the option first: the label text and the new switch below are both read back from it.
    game_options::setHapticsOn(!game_options::hapticsOn());
    if (hapticsLabel)
        hapticsLabel->setString(gameText(hapticsText()));
    showHapticsSwitch();
}

void HuemindSettingScene::onSymbolsToggle(Ref*) {
    game_options::setSymbolsOn(!game_options::symbolsOn());
    if (symbolsLabel)
        symbolsLabel->setString(gameText(symbolsText()));
    showSymbolsSwitch();
}

void HuemindSettingScene::addSlider(settings::TimeRange range, float value, int tag,
                                    float rowsAboveBase) {
    Slider* slider = Slider::create();
    if (!slider)
        return;
    float base = static_cast<float>(0.02 * visibleSize.height);
    slider->loadBarTexture("widgetart/sliderTrack2.png");
    slider->loadSlidBallTextures("widgetart/sliderThumb.png", "widgetart/sliderThumb.png", "");
    slider->loadProgressBarTexture("widgetart/sliderProgress3.png");
    slider->setScale9Enabled(true);
    slider->setCapInsets({0, 0, 0, 0});
    // Half the visible width, centred: at 960 wide the track runs from 240 to 720, the right end
    // that showSwitch aligns to. The height stays as the slider reports it once its pictures are
    // loaded.
    slider->setContentSize({visibleSize.width / 2, slider->getContentSize().height});
    slider->setPosition({visibleSize.width / 2, base + rowsAboveBase * rowGap});
    slider->addEventListener(
        [this](Ref* sender, SliderEvent type) { onTimeSliderEvent(sender, type); });
    // Keys step by the shown tenth of a second, Page Up and Down by a second.
    slider->setKeyStep([range](int percent, int direction, bool large) {
        // The range is captured by copy because the slider calls this long after addSlider has
        // returned.
        return settings::percentAfterStep(range, percent, direction * (large ? 1.0f : 0.1f));
    });
    // Placing the thumb is not a change by the player: no event, no write.
    slider->setPercent(settings::thumbPercent(range, value));
    // onTimeSliderEvent and showStoredValues recognise the slider by this tag. It also picks the
    // spoken name below, where a tag other than the memorise one gets the fill time text.
    slider->setTag(tag);
    slider->setAccessibleName(
        gameText(tag == kTagMemoriseSlider ? TextId::MemoriseTime : TextId::FillTime, value));
    addChild(slider);
}

void HuemindSettingScene::onTimeSliderEvent(Ref* sender, SliderEvent type) {
    if (type != SliderEvent::PercentChanged)
        return;
    auto* slider = dynamic_cast<Slider*>(sender);
    if (!slider)
        return;
    if (slider->getTag() == kTagMemoriseSlider) {
        // The slider knows just a percent, so the time is worked out again from the same range
        // that placed the thumb. The member is updated first, as the label, the accessible name
        // and the stored value are all taken from it.
        memoriseTime =
            settings::sliderValue({memoriseTimeMin, memoriseTimeMax}, slider->getPercent());
        if (!timeLabels.empty())
            timeLabels[0]->setString(gameText(TextId::MemoriseTime, memoriseTime));
        slider->setAccessibleName(gameText(TextId::MemoriseTime, memoriseTime));
        settings::write(settings::kMemoriseTimeKey, memoriseTime);
    } else if (slider->getTag() == kTagFillSlider) {
        fillTime = settings::sliderValue({fillTimeMin, fillTimeMax}, slider->getPercent());
        if (timeLabels.size() > 1)
            timeLabels[1]->setString(gameText(TextId::FillTime, fillTime));
        slider->setAccessibleName(gameText(TextId::FillTime, fillTime));
        settings::write(settings::kFillTimeKey, fillTime);
    }
}

void HuemindSettingScene::showStoredValues() {
    // One row for each time. `value` is a reference to the scene's own member, so assigning to it
    // below changes memoriseTime or fillTime itself. The rows stand in the order of timeLabels,
    // since the loop index serves for both.
    struct Row {
        const char* key;
        float& value;
        settings::TimeRange range;
        int sliderTag;
        TextId text;
    } rows[] = {{settings::kMemoriseTimeKey,
                 memoriseTime,
                 {memoriseTimeMin, memoriseTimeMax},
                 kTagMemoriseSlider,
                 TextId::MemoriseTime},
                {settings::kFillTimeKey,
                 fillTime,
                 {fillTimeMin, fillTimeMax},
                 kTagFillSlider,
                 TextId::FillTime}};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        Row& row = rows[i];
        float stored = settings::read(row.key);
        // A stored 0 counts as no value and leaves the row alone. If the screen shows 5 and the
        // store holds 8, the member, label, thumb and accessible name all move to 8.
        if (stored == 0.0f || stored == row.value)
            continue; // absent (seeded on entry, so only an edit) or as shown
        row.value = stored;
        if (i < timeLabels.size())
            timeLabels[i]->setString(gameText(row.text, stored));
        if (auto* slider = dynamic_cast<Slider*>(getChildByTag(row.sliderTag))) {
            // Setting the percent raises no event, so the value just read is not rounded to a
            // whole percent and written back.
            slider->setPercent(settings::thumbPercent(row.range, stored));
            slider->setAccessibleName(gameText(row.text, stored));
        }
    }
    // The best score has no member to compare with, so its label is simply written anew.
    if (timeLabels.size() > 2)
        timeLabels[2]->setString(
            gameText(TextId::BestScore, settings::read(settings::kBestScoreKey)));
}

void HuemindSettingScene::menuBackCallback(Ref*) {
    // Nothing after this call touches a member, so it does not matter whether the scene outlives
    // the change. Keep it so when adding steps here.
    SceneMediator::getInstance()->gotoStartScene();
    settings::flush();
}

void HuemindSettingScene::describe(nlohmann::json& out) const {
    BaseScene::describe(out);
    out["memoriseTime"] = memoriseTime;
    out["fillTime"] = fillTime;
}
