#include "HuemindResultScene.h"

#include "CornerButton.h"
#include "GameText.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"

using namespace engine;

namespace {
constexpr const char* kCaptionFont = "fonts/arial.ttf";
constexpr Color4B kRed{255, 0, 0, 255};

Label* redLabel(const std::string& text, float size, Vec2 centre) {
    Label* label =
        Label::createWithTTF(text, kCaptionFont, size, Size{}, HAlign::Center, VAlign::Top);
    if (label) {
        label->setTextColor(kRed);
        label->setPosition(centre);
    }
    return label;
}
} // namespace

bool HuemindResultScene::init() {
    if (!BaseScene::init())
        return false;
    auto onBack = [this](Ref* sender) { menuBackCallback(sender); };
    addBackButton(*this, onBack, 0);
    auto* next = MenuItemSprite::create(Sprite::create(gameImage("continue.png")),
                                        Sprite::create(gameImage("continue_selected.png")),
                                        Sprite::create(gameImage("continue_selected.png")), onBack);
    if (next)
        next->setTag(kTagContinue);
    placeInCorner(*this, next, Corner::BottomRight, 0);
    return true;
}

void HuemindResultScene::onEnter() {
    BaseScene::onEnter();
    if (!sourceContainer || sourceContainer->pieces().empty() || referenceContainer)
        return;
    float w = visibleSize.width, h = visibleSize.height;
    referenceContainer = ShapeContainer::createWithContainer(sourceContainer);
    answerContainer = ShapeContainer::createWithContainer(sourceContainer);
    if (!referenceContainer || !answerContainer)
        return;
    for (ShapeContainer* copy : {referenceContainer, answerContainer}) {
        copy->_touchMode = ShapeContainer::kTouchModeReview;
        copy->setScale(0.5f);
        copy->setIgnoreAnchorPointForPosition(false);
        copy->setAnchorPoint({0.5f, 0.5f});
    }
    Size s = referenceContainer->getContentSize() * referenceContainer->getScale();
    float captionY = (h / 2 - s.height / 2) / 2;

    referenceContainer->setPosition({s.width / 2, h / 2});
    referenceContainer->showWithOriColor();
    addChild(referenceContainer);
    addChild(redLabel(gameText(TextId::ReferenceAnswer), 25, {s.width / 2, captionY}));

    answerContainer->setPosition({w - s.width / 2, h / 2});
    addChild(answerContainer);
    addChild(redLabel(gameText(TextId::YourAnswer), 25, {w - s.width / 2, captionY}));

    const char* verdict = gameText(sourceContainer->isColorFilledRight() ? TextId::RightVerdict
                                                                         : TextId::WrongVerdict);
    addChild(redLabel(verdict, 35, {w / 2, h / 2 + s.height / 2 + (h / 2 - s.height / 2) / 2}));
}

void HuemindResultScene::menuBackCallback(Ref*) {
    Director::instance().popScene();
}
