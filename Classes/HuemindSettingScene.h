#pragma once
// The time settings: a slider each for the memorise time and the fill time of challenge mode,
// stored at every change, the best challenge score, and the switch for the colour symbols.

#include "BaseScene.h"
#include "GameSettings.h"
#include "engine/scene/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/Slider.h"

class HuemindSettingScene : public BaseScene {
public:
    static constexpr int kTagMemoriseSlider = 140;
    static constexpr int kTagFillSlider = 141;
    static constexpr int kTagSymbolsToggle = 142;
    static constexpr int kTagHapticsToggle = 143;

    static HuemindSettingScene* create() { return ::createScene<HuemindSettingScene>(); }
    // What the navigator shows: the scene with one empty plain layer added.
    static HuemindSettingScene* createScene();

    bool init() override;
    void onEnter() override;

    void menuBackCallback(engine::Ref* sender);
    void onTimeSliderEvent(engine::Ref* sender, engine::SliderEvent type);
    // Turns the colour symbols on or off, stores that at once and shows it.
    void onSymbolsToggle(engine::Ref* sender);
    // The same for the vibration, whose row shows only where the device can buzz.
    void onHapticsToggle(engine::Ref* sender);
    // Shows the stored times and best score again, for what another copy of the game (another
    // tab) stored while this one was away; what this copy shows already changes nothing.
    void showStoredValues();

    float getMemoriseTime() const { return memoriseTime; }
    float getFillTime() const { return fillTime; }
    float getRowGap() const { return rowGap; }
    const engine::RefVector<engine::Label>& getTimeLabels() const { return timeLabels; }
    engine::Label* getSymbolsLabel() const { return symbolsLabel; }

    void describe(nlohmann::json& out) const override;

private:
    engine::Label* addLabel(const std::string& text, float rowsAboveBase);
    engine::Label* makeLabel(const std::string& text, float rowsAboveBase) const;
    void addSymbolsToggle();
    void showSymbolsSwitch();
    void addHapticsToggle();
    void showHapticsSwitch();
    // A switch at the right end of a row, its knob on the side of its state.
    void showSwitch(int tag, bool on, float row, const std::string& name,
                    engine::MenuItem::Callback onToggle);
    void addSlider(game_settings::TimeRange range, float value, int tag, float rowsAboveBase);

    engine::RefVector<engine::Label> timeLabels; // memorise, fill, best score
    engine::Label* symbolsLabel = nullptr;       // children of the scene
    engine::Label* hapticsLabel = nullptr;
    engine::Menu* symbolsMenu = nullptr; // both switches
    float labelFontSize = 25.0f;
    float rowGap = 0.0f;
    float memoriseTime = game_settings::kDefaultMemoriseTime;
    float memoriseTimeMin = game_settings::kMemoriseRange.min;
    float memoriseTimeMax = game_settings::kMemoriseRange.max;
    float fillTime = game_settings::kDefaultFillTime;
    float fillTimeMin = game_settings::kFillRange.min;
    float fillTimeMax = game_settings::kFillRange.max;
};
