#pragma once
// The memory mode menu: easy, normal and hard, the help screen, and back to the start menu.

#include "BaseScene.h"

class HuemindMainScene : public BaseScene {
public:
    static constexpr int kTagEasy = 1;
    static constexpr int kTagNormal = 2;
    static constexpr int kTagHard = 3;
    static constexpr int kTagHelp = 4;

    static HuemindMainScene* create() { return createScene<HuemindMainScene>(); }
    bool init() override;
    void menuOnItemClick(engine::Ref* sender);
    void menuCloseCallback(engine::Ref* sender);
};
