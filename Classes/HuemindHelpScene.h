#pragma once
// Four help pages, one in each quarter of the screen, pushed over the memory menu.

#include "BaseScene.h"

class HuemindHelpScene : public BaseScene {
public:
    static HuemindHelpScene* create() { return createScene<HuemindHelpScene>(); }
    bool init() override;
    void onEnter() override;
    void menuBackCallback(engine::Ref* sender);

private:
    bool pagesShown = false;
};
