/*
 * Collects a dialog's parts before it is shown and adds them to the layer in two stages. The
 * setters and addButton fill reference-counted slots; onEnter fits the layer to its scene and pops
 * the panel in; backgroundFinish then adds the buttons, title, text and icon. Whether MenuButton
 * has a parent tells if that last stage has run, and both onEnter and backgroundFinish test it. A
 * press goes through buttonCallBack, which tells the target and then removes the dialog.
 */
#include "PopupLayer.h"

#include "engine/action/Action.h"
#include "engine/app/Director.h"
#include "engine/core/Log.h"
#include "engine/input/Touch.h"

#include <nlohmann/json.hpp>

using namespace engine;

namespace {
// The area the dialog covers: the scene it is shown on, which keeps the layout it was built for
// when the window is resized under it; before it is added, the window.
Size windowSize(const Node& dialog) {
    // Climbs to the topmost node, which is the scene once the dialog has been added. A dialog
    // without a parent is its own root, and then the window's size is used.
    const Node* root = &dialog;
    while (root->getParent())
        root = root->getParent();
    return root != &dialog ? root->getContentSize() : Director::instance().getWinSize();
}
Vec2 windowCentre(const Node& dialog) {
    Size win = windowSize(dialog);
    return {win.width / 2, win.height / 2};
}

// Its top edge 10 units below the top edge of the panel.
Vec2 iconPosition(const Node& dialog, Size dialogSize, const Sprite& icon) {
    Vec2 centre = windowCentre(dialog);
    // The position is the icon's centre, hence half its height. In a window 640 high with a panel
    // of 400 and an icon of 60 this gives 320 + 200 - 30 - 10 = 480: the icon's top is at 510, the
    // panel's at 520.
    return {centre.x, centre.y + dialogSize.height / 2 - icon.getContentSize().height / 2 - 10};
}

Label* dialogLabel(const std::string& text, float fontSize, Color3B color) {
    Label* label = Label::createWithSystemFont(text, "", fontSize, {}, HAlign::Center, VAlign::Top);
    if (label)
        label->setColor(color);
    return label;
}
} // namespace

PopupLayer* PopupLayer::create() {
    return createAutoreleased(new PopupLayer, [](PopupLayer& dialog) { return dialog.init(); });
}

PopupLayer* PopupLayer::create(const std::string& backgroundImage, Size size) {
    PopupLayer* dialog = create();
    if (!dialog)
        return nullptr;
    NineSliceSprite* panel = NineSliceSprite::create(backgroundImage);
    if (!panel)
        logf("PopupLayer: background image '%s' is missing; the dialog opens without its panel",
             backgroundImage.c_str());
    // May be null when the picture is missing; onEnter then goes straight to backgroundFinish.
    dialog->setSprite9BackGround(panel);
    dialog->dialogSize = size;
    return dialog;
}

bool PopupLayer::init() {
    if (!initWithColor({0, 0, 0, 0}))
        return false;
    Menu* menu = Menu::create();
    if (!menu)
        return false;
    menu->setPosition({0, 0});
    // The menu is kept in its slot and not added as a child yet. addButton can fill it from now
    // on, but the buttons are neither seen nor pressed until backgroundFinish adds it.
    setMenuButton(menu);
    // Modal: every touch stops here, whether or not it hits a button.
    auto* listener = TouchListener::create();
    listener->swallowTouches = true;
    listener->onTouchBegan = [this](Touch& t, Event& e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch& t, Event& e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch& t, Event& e) { onTouchEnded(t, e); };
    addTouchListener(listener);
    setColor({0, 0, 0});
    // Half of 255: the layer starts fully transparent above and becomes the dark veil here.
    setOpacity(128);
    return true;
}

bool PopupLayer::onTouchBegan(Touch&, Event&) {
    // Claiming the touch is what lets swallowTouches keep it from whatever lies beneath.
    return true;
}
void PopupLayer::onTouchMoved(Touch&, Event&) {}
void PopupLayer::onTouchEnded(Touch&, Event&) {}

// The label is just stored here. backgroundFinish is the one place that adds it to the dialog, so
// set the title before the pop-in ends; the same holds for the content text and the icon.
void PopupLayer::setTitle(const std::string& title, int fontSize, Color3B color) {
    setLabelTitle(dialogLabel(title, static_cast<float>(fontSize), color));
}

void PopupLayer::setContentText(const std::string& text, int fontSize, Color3B color, int inset,
                                int insetTop) {
    setLabelContentText(dialogLabel(text, static_cast<float>(fontSize), color));
    contentInset = inset;
    contentInsetTop = insetTop;
}

void PopupLayer::addIcon(const std::string& imageFile, int) {
    Sprite* icon = Sprite::create(imageFile);
    if (!icon) {
        logf("PopupLayer: icon image '%s' is missing; the dialog shows no icon", imageFile.c_str());
        return;
    }
    icon->setAnchorPoint({0.5f, 0.5f});
    // Provisional, measured from the window if the dialog has no parent yet; onEnter places it
    // again.
    icon->setPosition(iconPosition(*this, dialogSize, *icon));
    setDlgIcon(icon);
}

// A button whose picture is missing is left out, and the row is later spaced for those that
// remain. The order of the calls is the order from left to right, and the last one added gets the
// keyboard focus.
bool PopupLayer::addButton(const std::string& normalImage, const std::string& pressedImage,
                           const std::string& title, int tag) {
    auto* button = MenuItemImage::create(normalImage, pressedImage, "",
                                         [this](Ref* sender) { buttonCallBack(sender); });
    if (!button) {
        logf("PopupLayer: button %d left out: its image '%s' is missing", tag, normalImage.c_str());
        return false;
    }
    button->setTag(tag);
    // A stand-by place; backgroundFinish spreads the buttons once their number is known.
    button->setPosition(windowCentre(*this));
    if (Label* label = dialogLabel(title, 20, {0, 0, 0})) {
        Size size = button->getContentSize();
        // The label is a child of the button, so this is the middle of the button, not of the
        // dialog.
        label->setPosition({size.width / 2, size.height / 2});
        button->addChild(label);
    }
    MenuButton->addChild(button);
    return true;
}

Node* PopupLayer::focusDefault() const {
    if (!MenuButton || MenuButton->getChildren().empty())
        return nullptr;
    return MenuButton->getChildren().back().get();
}

void PopupLayer::onEnter() {
    ColorLayer::onEnter();
    if (MenuButton && MenuButton->getParent())
        return; // already laid out; a dialog is shown once
    // Made before it knew its scene: it covers the scene, and the icon sits on the panel there.
    if (getContentSize() != windowSize(*this))
        setContentSize(windowSize(*this));
    if (DlgIcon)
        DlgIcon->setPosition(iconPosition(*this, dialogSize, *DlgIcon));
    NineSliceSprite* panel = Sprite9BackGround.get();
    if (!panel) {
        backgroundFinish(); // no panel to pop in: the buttons must still be reachable
        return;
    }
    // Entered again while the pop-in has yet to finish: the panel is already a child and must not
    // be added twice.
    if (panel->getParent())
        return;
    panel->setContentSize(dialogSize);
    panel->setPosition(windowCentre(*this));
    addChild(panel, 0, 0);
    // With less motion asked for the panel stands at full size the whole time; its contents
    // come when they would after the pop-in.
    if (Director::instance().isMotionReduced()) {
        panel->runAction(Sequence::create(
            {DelayTime::create(kPopInSeconds), CallFunc::create([this] { backgroundFinish(); })}));
        return;
    }
    // The steps last 0 + 0.2 + 0.2 + 0.1 = 0.5 s, the same as kPopInSeconds in the branch above.
    // Change both together, or the contents will appear at different times with and without
    // motion. The first step hides the panel before it grows, overshoots and settles.
    panel->runAction(Sequence::create({ScaleTo::create(0, 0), ScaleTo::create(0.2f, 1.05f),
                                       ScaleTo::create(0.2f, 0.95f), ScaleTo::create(0.1f, 1.0f),
                                       CallFunc::create([this] { backgroundFinish(); })}));
}

void PopupLayer::onExit() {
    ColorLayer::onExit();
}

void PopupLayer::backgroundFinish() {
    // Lets the layout run once: adding the menu below gives it a parent, so a second call returns
    // here.
    if (!MenuButton || MenuButton->getParent())
        return;
    addChild(MenuButton.get());
    Size win = windowSize(*this);
    const auto& buttons = MenuButton->getChildren();
    // One more gap than buttons, so the row is even and an empty row does not divide by zero. A
    // panel 400 wide with three buttons has a spacing of 100 and puts them 100, 200 and 300 from
    // its left edge.
    float spacing = dialogSize.width / static_cast<float>(buttons.size() + 1);
    // A third of the panel's height below its centre, which is a sixth above its bottom edge: 50
    // units for a panel 300 high.
    float y = win.height / 2 - dialogSize.height / 3;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setPosition(
            {win.width / 2 - dialogSize.width / 2 + static_cast<float>(i + 1) * spacing, y});
    Vec2 centre = windowCentre(*this);
    if (LabelTitle) {
        LabelTitle->setPosition({centre.x, centre.y + dialogSize.height / 2 - 35});
        addChild(LabelTitle.get());
    }
    if (LabelContentText) {
        LabelContentText->setPosition(centre);
        addChild(LabelContentText.get());
    }
    // Needs no position here, as onEnter has already set it.
    if (DlgIcon)
        addChild(DlgIcon.get());
}

void PopupLayer::buttonCallBack(Ref* sender) {
    Ptr<PopupLayer> keep(this); // removing the dialog below may drop the last other reference
    auto* button = dynamic_cast<Node*>(sender);
    // The callback runs before the removal, so the target can still read the dialog and the
    // button. With no callback set the press just closes the dialog.
    if (callbackFunc && callbackTarget)
        callbackFunc(button);
    removeFromParent(true);
}

// The slot holds its own reference, which keeps the part alive between being set and being added
// as a child. The setters below work the same way.
void PopupLayer::setDlgIcon(Sprite* icon) {
    replace(DlgIcon, icon);
}
void PopupLayer::setMenuButton(Menu* menu) {
    replace(MenuButton, menu);
}
void PopupLayer::setSpriteBackGround(Sprite* sprite) {
    replace(SpriteBackGround, sprite);
}
void PopupLayer::setSprite9BackGround(NineSliceSprite* sprite) {
    replace(Sprite9BackGround, sprite);
}
void PopupLayer::setLabelTitle(Label* label) {
    replace(LabelTitle, label);
}
void PopupLayer::setLabelContentText(Label* label) {
    replace(LabelContentText, label);
}

void PopupLayer::describe(nlohmann::json& out) const {
    ColorLayer::describe(out);
    // A missing label is written as null, which keeps it apart from an empty text.
    out["title"] = LabelTitle ? nlohmann::json(LabelTitle->getString()) : nlohmann::json(nullptr);
    out["content"] =
        LabelContentText ? nlohmann::json(LabelContentText->getString()) : nlohmann::json(nullptr);
    nlohmann::json tags = nlohmann::json::array();
    if (MenuButton)
        for (auto& button : MenuButton->getChildren())
            tags.push_back(button->getTag());
    out["buttons"] = std::move(tags);
}
