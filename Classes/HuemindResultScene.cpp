#include "HuemindResultScene.h"

#include "CornerButton.h"
#include "GameText.h"
#include "Haptics.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"

#include <algorithm>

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

// The corner buttons' margin, kept between a caption and a button as well.
constexpr float kMargin = 10;

// How far `caption` must rise to stay a margin away from `button`: 0 when it is clear already.
float liftToClear(const Rect& caption, const Rect& button) {
    bool apart =
        caption.minX() >= button.maxX() + kMargin || caption.maxX() <= button.minX() - kMargin ||
        caption.minY() >= button.maxY() + kMargin || caption.maxY() <= button.minY() - kMargin;
    return apart ? 0 : button.maxY() + kMargin - caption.minY();
}

// Gives `label`, centred where it is, the largest smaller font at which it keeps a margin clear of
// `button` on either side; a label clear already is left alone.
void narrowToClear(Label& label, const Rect& button) {
    Rect box = label.getBoundingBox();
    float halfRoom = button.minX() - kMargin - label.getPosition().x;
    if (liftToClear(box, button) == 0 || halfRoom <= 0 || box.size.width <= 0)
        return;
    // Text width follows the font size; the rounding of glyph pixels may need a step more.
    float first = std::floor(label.getFontSize() * 2 * halfRoom / box.size.width);
    for (float size = first; size > 1; --size) {
        label.setFontSize(size);
        if (label.getBoundingBox().size.width <= 2 * halfRoom)
            return;
    }
}
} // namespace

bool HuemindResultScene::init() {
    if (!BaseScene::init())
        return false;
    auto onBack = [this](Ref* sender) { menuBackCallback(sender); };
    backButton = addBackButton(*this, onBack, 0);
    auto* next = MenuItemSprite::create(Sprite::create(gameImage("continue.png")),
                                        Sprite::create(gameImage("continue_selected.png")),
                                        Sprite::create(gameImage("continue_selected.png")), onBack);
    if (next)
        next->setTag(kTagContinue);
    continueButton = placeInCorner(*this, next, Corner::BottomRight, 0);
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
    // Half size: each copy fills half of a screen like the one the figure was laid out for. A
    // figure laid out for a wider screen (the window shrank since) shrinks to keep to its half.
    Size laidOut = sourceContainer->getContentSize();
    float scale = 0.5f * std::min({1.0f, w / laidOut.width, h / laidOut.height});
    for (ShapeContainer* copy : {referenceContainer, answerContainer}) {
        copy->setTouchMode(ShapeContainer::TouchMode::Review);
        copy->setScale(scale);
        copy->setIgnoreAnchorPointForPosition(false);
        copy->setAnchorPoint({0.5f, 0.5f});
    }
    Size s = referenceContainer->getContentSize() * referenceContainer->getScale();
    float captionY = (h / 2 - s.height / 2) / 2;

    referenceContainer->setPosition({s.width / 2, h / 2});
    referenceContainer->showWithOriColor();
    addChild(referenceContainer);
    Label* referenceCaption =
        redLabel(gameText(TextId::ReferenceAnswer), 25, {s.width / 2, captionY});
    addChild(referenceCaption);

    answerContainer->setPosition({w - s.width / 2, h / 2});
    addChild(answerContainer);
    Label* answerCaption = redLabel(gameText(TextId::YourAnswer), 25, {w - s.width / 2, captionY});
    addChild(answerCaption);
    // On narrow screens the continue button comes up to the answer's caption. Both captions then
    // rise together, staying level and under their figures, to a margin above the button.
    float lift = answerCaption && continueButton ? liftToClear(answerCaption->getBoundingBox(),
                                                               continueButton->getBoundingBox())
                                                 : 0;
    for (Label* caption : {referenceCaption, answerCaption})
        if (caption && lift > 0)
            caption->setPosition(caption->getPosition() + Vec2{0, lift});

    const char* verdict = gameText(sourceContainer->isColorFilledRight() ? TextId::RightVerdict
                                                                         : TextId::WrongVerdict);
    haptics::verdict(sourceContainer->isColorFilledRight());
    Label* verdictLabel =
        redLabel(verdict, 35, {w / 2, h / 2 + s.height / 2 + (h / 2 - s.height / 2) / 2});
    // A long verdict on a narrow screen would run under the back button: it takes a smaller font.
    if (verdictLabel && backButton)
        narrowToClear(*verdictLabel, backButton->getBoundingBox());
    addChild(verdictLabel);
}

void HuemindResultScene::menuBackCallback(Ref*) {
    Director::instance().popScene();
}
