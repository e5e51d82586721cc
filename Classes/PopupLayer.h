#pragma once
// The modal dialog: a half-transparent black veil that swallows every touch, a nine-slice panel
// that pops in over 0.5 s, and only then its title, text, icon and a row of image buttons.
// A button press reports the button to one callback and closes the dialog.

#include "engine/input/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"

#include <functional>
#include <string>

class PopupLayer : public engine::ColorLayer {
public:
    static PopupLayer* create();
    // The dialog with its panel made from `backgroundImage` and stretched to `size`.
    static PopupLayer* create(const std::string& backgroundImage, engine::Size size);

    // Texts in the default font, sized to the text; shown once the panel has popped in.
    void setTitle(const std::string& title, int fontSize, engine::Color3B color);
    void setContentText(const std::string& text, int fontSize, engine::Color3B color, int inset,
                        int insetTop);
    // The pressed button goes to target->func; the target is not retained (it owns the dialog).
    template <class T> void setCallbackFunc(T* target, void (T::*func)(engine::Node*)) {
        callbackTarget = target;
        callbackFunc = [target, func](engine::Node* button) { (target->*func)(button); };
    }
    // A sprite whose top edge sits 10 units below the panel's top edge. `unused` is ignored.
    void addIcon(const std::string& imageFile, int unused);
    // A button in the row, in the order added; false when its image is missing.
    bool addButton(const std::string& normalImage, const std::string& pressedImage,
                   const std::string& title, int tag);

    void buttonCallBack(engine::Ref* sender);
    // Lays the contents out on the panel; run when the pop-in ends.
    void backgroundFinish();

    virtual engine::Sprite* getDlgIcon() const { return DlgIcon.get(); }
    virtual void setDlgIcon(engine::Sprite* icon);
    virtual engine::Menu* getMenuButton() const { return MenuButton.get(); }
    virtual void setMenuButton(engine::Menu* menu);
    virtual engine::Sprite* getSpriteBackGround() const { return SpriteBackGround.get(); }
    virtual void setSpriteBackGround(engine::Sprite* sprite);
    virtual engine::NineSliceSprite* getSprite9BackGround() const {
        return Sprite9BackGround.get();
    }
    virtual void setSprite9BackGround(engine::NineSliceSprite* sprite);
    virtual engine::Label* getLabelTitle() const { return LabelTitle.get(); }
    virtual void setLabelTitle(engine::Label* label);
    virtual engine::Label* getLabelContentText() const { return LabelContentText.get(); }
    virtual void setLabelContentText(engine::Label* label);

    engine::Size getDialogSize() const { return dialogSize; }
    int getContentInset() const { return contentInset; }
    int getContentInsetTop() const { return contentInsetTop; }

    void onEnter() override;
    void onExit() override;
    // The keyboard stays inside the dialog, starting on the last button of the row: the one that
    // carries play on.
    bool isFocusScope() const override { return true; }
    engine::Node* focusDefault() const override;
    void describe(nlohmann::json& out) const override;

    static constexpr float kPopInSeconds = 0.5f;

protected:
    PopupLayer() = default;
    bool init() override;

private:
    bool onTouchBegan(engine::Touch& touch, engine::Event& event);
    void onTouchMoved(engine::Touch& touch, engine::Event& event);
    void onTouchEnded(engine::Touch& touch, engine::Event& event);
    // Replaces `slot` unless it already holds `value`.
    template <class T> static void replace(engine::Ptr<T>& slot, T* value) {
        if (slot.get() != value)
            slot = value;
    }

    int contentInset = 0;
    int contentInsetTop = 0;
    engine::Size dialogSize;
    engine::Ref* callbackTarget = nullptr;
    std::function<void(engine::Node*)> callbackFunc;
    engine::Ptr<engine::Sprite> DlgIcon;
    engine::Ptr<engine::Menu> MenuButton;
    engine::Ptr<engine::Sprite> SpriteBackGround;
    engine::Ptr<engine::NineSliceSprite> Sprite9BackGround;
    engine::Ptr<engine::Label> LabelTitle;
    engine::Ptr<engine::Label> LabelContentText;
};
