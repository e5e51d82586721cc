#include "HuemindSettingScene.h"

#include "CornerButton.h"
#include "SceneMediator.h"

#include <cstdio>
#include <nlohmann/json.hpp>

using namespace engine;
namespace settings = game_settings;

namespace {
constexpr const char* kFontFile = "fonts/DFYuanW7-GB2312.ttf";
constexpr Color4B kTextColor{178, 85, 250, 255};
constexpr const char* kMemoriseFormat = "记忆颜色时间: %.1f 秒/块";
constexpr const char* kFillFormat = "颜色填充时间: %.1f 秒/块";
constexpr const char* kBestScoreFormat = "最高纪录：%.1f 分";

std::string withValue(const char* format, float value) {
    char text[128];
    std::snprintf(text, sizeof text, format, static_cast<double>(value));
    return text;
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
    rowGap = static_cast<float>((0.875 * h - 0.02 * h) / 11);

    memoriseTime = settings::seed(settings::kMemoriseTimeKey, memoriseTime);
    addLabel(withValue(kMemoriseFormat, memoriseTime), 10.5f);
    addSlider({memoriseTimeMin, memoriseTimeMax}, memoriseTime, kTagMemoriseSlider, 9.6f);

    fillTime = settings::seed(settings::kFillTimeKey, fillTime);
    addLabel(withValue(kFillFormat, fillTime), 8.5f);
    addSlider({fillTimeMin, fillTimeMax}, fillTime, kTagFillSlider, 7.6f);

    addLabel(withValue(kBestScoreFormat, settings::read(settings::kBestScoreKey)), 6.5f);
}

Label* HuemindSettingScene::addLabel(const std::string& text, float rowsAboveBase) {
    Label* label =
        Label::createWithTTF(text, kFontFile, labelFontSize, {}, HAlign::Center, VAlign::Top);
    if (!label)
        return nullptr;
    float base = static_cast<float>(0.02 * visibleSize.height);
    label->setTextColor(kTextColor);
    label->setAnchorPoint({0, 0.5f});
    label->setPosition({visibleSize.width / 12, base + rowsAboveBase * rowGap});
    timeLabels.emplace_back(label);
    addChild(label);
    return label;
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
    slider->setContentSize({visibleSize.width / 2, slider->getContentSize().height});
    slider->setPosition({visibleSize.width / 2, base + rowsAboveBase * rowGap});
    slider->addEventListener(
        [this](Ref* sender, SliderEvent type) { onTimeSliderEvent(sender, type); });
    // Placing the thumb is not a change by the player: no event, no write.
    slider->setPercent(settings::thumbPercent(range, value));
    slider->setTag(tag);
    addChild(slider);
}

void HuemindSettingScene::onTimeSliderEvent(Ref* sender, SliderEvent type) {
    if (type != SliderEvent::PercentChanged)
        return;
    auto* slider = dynamic_cast<Slider*>(sender);
    if (!slider)
        return;
    if (slider->getTag() == kTagMemoriseSlider) {
        memoriseTime =
            settings::sliderValue({memoriseTimeMin, memoriseTimeMax}, slider->getPercent());
        if (!timeLabels.empty())
            timeLabels[0]->setString(withValue(kMemoriseFormat, memoriseTime));
        settings::write(settings::kMemoriseTimeKey, memoriseTime);
    } else if (slider->getTag() == kTagFillSlider) {
        fillTime = settings::sliderValue({fillTimeMin, fillTimeMax}, slider->getPercent());
        if (timeLabels.size() > 1)
            timeLabels[1]->setString(withValue(kFillFormat, fillTime));
        settings::write(settings::kFillTimeKey, fillTime);
    }
}

void HuemindSettingScene::menuBackCallback(Ref*) {
    SceneMediator::getInstance()->gotoStartScene();
    settings::flush();
}

void HuemindSettingScene::describe(nlohmann::json& out) const {
    BaseScene::describe(out);
    out["memoriseTime"] = memoriseTime;
    out["fillTime"] = fillTime;
}
