#pragma once
// The main menu: challenge, memory mode and time settings, a quit button, the corner mark and the
// language button.

#include "BaseScene.h"

class StartScene : public BaseScene {
public:
    static constexpr int kTagChallenge = 160;
    static constexpr int kTagMemory = 161;
    static constexpr int kTagSettings = 162;
    static constexpr int kTagLanguage = 163;

    static StartScene* create() { return createScene<StartScene>(); }
    bool init() override;
    void menuOnItemClick(engine::Ref* sender);
    void menuCloseCallback(engine::Ref* sender);

private:
    void addLanguageButton();
};
