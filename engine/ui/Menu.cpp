/*
 * Buttons, and the menu that sends touches to them. A touch runs through the menu's single
 * listener: itemAt finds the button under the finger, select moves the pressed look to it, and
 * activate runs the callback if the finger lifts over the button where the touch began. Enter and
 * Space reach activate through keyPressed, without touching the menu's pressed state. A sprite
 * button keeps its looks outside its child list and picks one from the enabled and selected flags
 * whenever it is drawn, measured or described. The align methods place the children around the
 * menu's origin.
 */
#include "engine/ui/Menu.h"

#include "engine/core/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/Stage.h"
#include "engine/ui/WidgetLook.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {

constexpr float kDefaultPadding = 5;

// What a button shows when none of its images could be loaded: a plain grey box with a darker
// edge, so that the button is still there to see and to press (a missing back or done image must
// not trap the player on a screen).
Sprite* placeholderLook() {
    constexpr int kWidth = 120, kHeight = 60, kEdge = 2;
    Image image(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // With an edge of 2, columns 0, 1, 118 and 119 and rows 0, 1, 58 and 59 take the
            // darker grey.
            bool edge = x < kEdge || y < kEdge || x >= kWidth - kEdge || y >= kHeight - kEdge;
            uint8_t grey = edge ? 0x80 : 0xd8;
            uint8_t* p = image.row(y) + x * 4;
            p[0] = p[1] = p[2] = grey;
            p[3] = 255;
        }
    // The pixels are moved into the texture, so `image` must not be read after this.
    return Sprite::createWithTexture(Texture::create(std::move(image), "(missing image)"));
}

} // namespace

// MenuItem ------------------------------------------------------------------------------------

MenuItem::MenuItem() {
    // A button's position names its centre. The menu's align methods count on this when they place
    // a child at the middle of its slot.
    setAnchorPoint({0.5f, 0.5f});
}

MenuItem* MenuItem::create(Callback callback) {
    return createAutoreleased(new MenuItem,
                              [&](MenuItem& item) { return item.initWithCallback(callback); });
}

bool MenuItem::initWithCallback(Callback callback) {
    if (!Node::init())
        return false;
    callback_ = std::move(callback);
    return true;
}

bool MenuItem::isFocusable() const {
    // Only the direct parent counts. The cast gives null for an item without a parent or inside
    // another kind of node, and such an item cannot take the focus.
    auto* menu = dynamic_cast<const Menu*>(getParent());
    return enabled_ && callback_ && menu && menu->isEnabled();
}

bool MenuItem::keyPressed(KeyCode key) {
    if (key != KeyCode::Enter && key != KeyCode::Space)
        return false;
    // Enter and Space return true even when the item cannot act, so the result tells which keys
    // are handled, not whether the callback ran.
    if (isFocusable())
        activate();
    return true;
}

void MenuItem::activate() {
    // Calling an empty std::function throws, so an item without a callback stops here.
    if (!enabled_ || !callback_)
        return;
    // The callback may remove this item or replace its own callback while it runs.
    Ptr<MenuItem> keep(this);
    Callback callback = callback_;
    callback(this);
}

// Sets the look only and never runs the callback. Menu::select calls this and unselected in pairs
// as the finger moves.
void MenuItem::selected() {
    selected_ = true;
    markDirty();
}

void MenuItem::unselected() {
    selected_ = false;
    markDirty();
}

// The selected flag is left as it is: an item disabled while pressed shows its disabled look, and
// shows the pressed one again if it is enabled before the menu deselects it.
void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    markDirty();
}

void MenuItem::describe(nlohmann::json& out) const {
    Node::describe(out);
    out["selected"] = selected_;
    out["enabled"] = enabled_;
}

// MenuItemSprite ------------------------------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Sprite* normal, Sprite* selected, Sprite* disabled,
                                       Callback callback) {
    return createAutoreleased(new MenuItemSprite, [&](MenuItemSprite& item) {
        return item.initWithSprites(normal, selected, disabled, callback);
    });
}

bool MenuItemSprite::initWithSprites(Sprite* normal, Sprite* selected, Sprite* disabled,
                                     Callback callback) {
    if (!normal) {
        // Another look of the button stands in, else a placeholder of its own.
        normal = selected ? selected : disabled ? disabled : placeholderLook();
        logf("MenuItemSprite: no normal image; the button shows %s instead",
             normal == selected   ? "its selected image"
             : normal == disabled ? "its disabled image"
                                  : "a placeholder");
        // The placeholder may fail too. Without a normal sprite there is nothing to draw and no
        // size to take, so the button is not made.
        if (!normal)
            return false;
    }
    if (!initWithCallback(std::move(callback)))
        return false;
    normal_ = normal;
    selected_ = selected;
    disabled_ = disabled;
    // The looks fill the button's box from its bottom-left corner.
    for (Sprite* look : {normal, selected, disabled}) {
        if (!look)
            continue;
        look->setDrawnBy(this);
        look->setAnchorPoint({0, 0});
        look->setPosition({0, 0});
    }
    // The normal look alone sets the button's box. A pressed or disabled look of another size does
    // not change where the button is hit.
    setContentSize(normal->getContentSize());
    return true;
}

Rect MenuItemSprite::drawnBounds() const {
    // Measured from the look shown now, as it may be larger or smaller than the button's box. It
    // is null only while initWithSprites has not succeeded.
    Sprite* look = currentImage();
    return look ? look->getBoundingBox() : Rect{};
}

Sprite* MenuItemSprite::currentImage() const {
    // Disabled goes before selected, so a button disabled under the finger never shows its pressed
    // look.
    if (!isEnabled())
        return disabled_ ? disabled_.get() : normal_.get();
    if (isSelected() && selected_)
        return selected_.get();
    return normal_.get();
}

void MenuItemSprite::setColor(Color3B color) {
    // The looks are not children, so the colour is handed to each of them, hidden ones included,
    // and a later change of look keeps it.
    MenuItem::setColor(color);
    for (auto* look : {normal_.get(), selected_.get(), disabled_.get()})
        if (look)
            look->setColor(color);
}

void MenuItemSprite::setOpacity(uint8_t opacity) {
    MenuItem::setOpacity(opacity);
    for (auto* look : {normal_.get(), selected_.get(), disabled_.get()})
        if (look)
            look->setOpacity(opacity);
}

void MenuItemSprite::draw(DrawContext& context, const Affine& world) {
    // The looks are not children, so that the button's own children (a title) draw above them.
    if (Sprite* look = currentImage())
        look->visit(context, world);
}

void MenuItemSprite::describe(nlohmann::json& out) const {
    MenuItem::describe(out);
    Sprite* look = currentImage();
    out["image"] = look ? look->getImageName() : std::string();
}

// MenuItemImage -------------------------------------------------------------------------------

// MenuItemSprite puts another look in place of one that is missing.
MenuItemImage* MenuItemImage::create(const std::string& normalImage,
                                     const std::string& selectedImage,
                                     const std::string& disabledImage, Callback callback) {
    Sprite* normal = widget_look::load(normalImage, "MenuItemImage", "normal");
    Sprite* selected = widget_look::load(selectedImage, "MenuItemImage", "selected");
    Sprite* disabled = widget_look::load(disabledImage, "MenuItemImage", "disabled");
    return createAutoreleased(new MenuItemImage, [&](MenuItemImage& item) {
        return item.initWithSprites(normal, selected, disabled, callback);
    });
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage,
                                     const std::string& selectedImage, Callback callback) {
    // The empty third name picks the four-argument overload.
    return create(normalImage, selectedImage, "", std::move(callback));
}

// Menu ----------------------------------------------------------------------------------------

Menu* Menu::create() {
    return createAutoreleased(new Menu, [](Menu& menu) { return menu.init(); });
}

Menu* Menu::createWithItems(std::initializer_list<MenuItem*> items) {
    Menu* menu = create();
    // Items are added in list order, which the align methods follow from the top or the left.
    // Nothing is aligned here, so the items keep their own positions until one of those methods is
    // called.
    if (menu)
        for (MenuItem* item : items)
            if (item)
                menu->addChild(item);
    return menu;
}

bool Menu::init() {
    if (!Layer::init())
        return false;
    // The design size is read once, so a later change of it does not move the menu.
    Size win = Stage::current().resolution().designSize();
    setPosition({win.width / 2, win.height / 2});
    auto* listener = TouchListener::create();
    listener->swallowTouches = true;
    // The handlers hold a plain `this`, so they must not be called once the menu is gone.
    listener->onTouchBegan = [this](Touch& t, Event&) { return onTouchBegan(t.getLocation()); };
    listener->onTouchMoved = [this](Touch& t, Event&) { onTouchMoved(t.getLocation()); };
    listener->onTouchEnded = [this](Touch& t, Event&) { onTouchEnded(t.getLocation()); };
    listener->onTouchCancelled = [this](Touch&, Event&) { onTouchCancelled(); };
    addTouchListener(listener);
    return true;
}

void Menu::alignItemsVertically() {
    alignItemsVerticallyWithPadding(kDefaultPadding);
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    const auto& children = getChildren();
    // Also guards the subtraction below: size() is unsigned, and 0 - 1 would wrap to a huge count
    // of gaps.
    if (children.empty())
        return;
    float total = padding * static_cast<float>(children.size() - 1);
    for (auto& child : children)
        total += child->getContentSize().height * child->getScaleY();
    // Heights 40 and 60 with padding 5 make a total of 105. The top starts at 52.5, the first
    // child sits at 32.5, the top drops to 7.5, and the second sits at -22.5 with its lower edge
    // at -52.5.
    float top = total / 2;
    for (auto& child : children) {
        float height = child->getContentSize().height * child->getScaleY();
        child->setPosition({0, top - height / 2});
        top -= height + padding;
    }
}

void Menu::alignItemsHorizontally() {
    alignItemsHorizontallyWithPadding(kDefaultPadding);
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    const auto& children = getChildren();
    if (children.empty())
        return;
    float total = padding * static_cast<float>(children.size() - 1);
    for (auto& child : children)
        total += child->getContentSize().width * child->getScaleX();
    // Widths 100 and 50 with padding 10 make a total of 160. The left starts at -80, the first
    // child sits at -30, the left moves to 30, and the second sits at 55 with its right edge at
    // 80.
    float left = -total / 2;
    for (auto& child : children) {
        float width = child->getContentSize().width * child->getScaleX();
        child->setPosition({left + width / 2, 0});
        left += width + padding;
    }
}

MenuItem* Menu::itemAt(Vec2 world) const {
    Vec2 local = convertToNodeSpace(world);
    const auto& children = getChildren();
    // Goes backwards through the children, so that of two overlapping buttons the later one wins.
    // Hidden and disabled items are passed over, and a button beneath them can still be found.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (!item || !item->isVisible() || !item->isEnabled())
            continue;
        // The two tests use different spaces: a touch area is held in world space, a bounding box
        // in the menu's own. Where there is an area, it replaces the box.
        const std::optional<Rect>& area = item->getTouchArea();
        if (area ? area->contains(world) : item->getBoundingBox().contains(local))
            return item;
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    // Staying on the same button does nothing, so selected and unselected run only when the shown
    // button changes. A null item just clears the look.
    if (shown_ == item)
        return;
    if (shown_)
        shown_->unselected();
    shown_ = item;
    if (shown_)
        shown_->selected();
}

bool Menu::onTouchBegan(Vec2 location) {
    if (!enabled_ || !isVisible())
        return false;
    MenuItem* item = itemAt(location);
    // A touch that lands on no button is turned down, and pressed_ stays as it was.
    if (!item)
        return false;
    pressed_ = item;
    select(item);
    return true;
}

void Menu::onTouchMoved(Vec2 location) {
    // The look follows the finger to whichever button is under it, not just the one first pressed.
    // Sliding from A to B lights B, but lifting there runs neither callback.
    if (pressed_)
        select(enabled_ ? itemAt(location) : nullptr);
}

void Menu::onTouchEnded(Vec2 location) {
    // The local reference keeps the item alive until its callback has run, while the menu already
    // lets go of it.
    Ptr<MenuItem> began = std::move(pressed_);
    MenuItem* over = itemAt(location);
    // The pressed look goes before the callback runs, so the callback may select a look itself.
    select(nullptr);
    // The enabled flag is checked again because the menu may have been disabled since the touch
    // began. An item disabled meanwhile is not found by itemAt, so it does not act either.
    if (began && enabled_ && over == began.get())
        began->activate();
}

// Drops the press without running a callback.
void Menu::onTouchCancelled() {
    pressed_.reset();
    select(nullptr);
}

} // namespace engine
