#pragma once
// Menus of buttons. A button shows its pressed look while a finger rests on it and acts when
// the finger lifts over the same button; the menu owns the one touch listener for all of them.

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <functional>
#include <initializer_list>
#include <string>

namespace engine {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(Callback callback = {});

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    // Calls the callback with this item, if the item is enabled.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // Reachable by keyboard while enabled in an enabled menu; Enter and Space activate it.
    bool isFocusable() const override;
    bool keyPressed(KeyCode key) override;
    bool growsTouchArea() const override { return true; }

    void describe(nlohmann::json& out) const override;

protected:
    MenuItem();
    bool initWithCallback(Callback callback);

private:
    Callback callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

// A button drawn with one of three sprites: normal, selected (pressed) and disabled. A missing
// selected or disabled sprite shows the normal one in its place; a missing normal one the
// selected, else the disabled one, else a plain placeholder box, so the button stays pressable.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Sprite* normal, Sprite* selected, Sprite* disabled = nullptr,
                                  Callback callback = {});

    Sprite* getNormalImage() const { return normal_.get(); }
    Sprite* getSelectedImage() const { return selected_.get(); }
    Sprite* getDisabledImage() const { return disabled_.get(); }
    // The sprite drawn now.
    Sprite* currentImage() const;

    void setColor(Color3B color) override;
    void setOpacity(uint8_t opacity) override;
    void draw(DrawContext& context, const Affine& world) override;
    Rect drawnBounds() const override;
    void describe(nlohmann::json& out) const override;

protected:
    MenuItemSprite() = default;
    bool initWithSprites(Sprite* normal, Sprite* selected, Sprite* disabled, Callback callback);

private:
    Ptr<Sprite> normal_, selected_, disabled_;
};

// A sprite button from image files. An empty file name means no such look; a file that cannot be
// loaded is logged and treated the same.
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage = "", Callback callback = {});
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 Callback callback);

protected:
    MenuItemImage() = default;
};

// A window-sized layer whose origin sits at its position (the window centre by default) and
// whose children are its buttons.
class Menu : public Layer {
public:
    static Menu* create();
    // Null items are left out.
    static Menu* createWithItems(std::initializer_list<MenuItem*> items);
    bool init() override;

    // A column centred on the menu's origin, first child at the top; heights count scale.
    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    // A row centred on the menu's origin, first child on the left.
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);

    // A disabled menu ignores touches.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // The enabled, visible button under a point in world space, topmost first: under its touch
    // area where it has one (a touch screen), else its box.
    MenuItem* itemAt(Vec2 world) const;

protected:
    Menu() = default;

private:
    bool onTouchBegan(Vec2 location);
    void onTouchMoved(Vec2 location);
    void onTouchEnded(Vec2 location);
    void onTouchCancelled();
    void select(MenuItem* item);

    bool enabled_ = true;
    Ptr<MenuItem> pressed_; // the button the touch began on
    Ptr<MenuItem> shown_;   // the button showing its pressed look now
};

} // namespace engine
