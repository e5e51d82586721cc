#pragma once
// One flat shape piece of a figure: a sprite-sheet frame tinted with the colour it shows, the
// colour it is meant to have, the neighbours it must differ from, and its own touch rule.

#include "TapPoint.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

class ShapeContainer;
class SymbolBadge;

class ShapeSprite : public engine::Sprite {
public:
    // From a frame of the loaded sprite sheet; nothing when the frame is unknown.
    static ShapeSprite* createSpriteWithFrame(const std::string& frameName);
    // From the image file of that name.
    static ShapeSprite* createSprite(const std::string& imageFile);
    // Showing what `piece` shows, from the same texture and rectangle (the result screen's
    // copies), so no picture is loaded a second time.
    static ShapeSprite* createSpriteLike(const ShapeSprite& piece);

    std::function<engine::Color4F()> _selectedColorCallback;
    std::function<void(ShapeContainer*, bool)> _filledStateCallback;
    ShapeContainer* _parentContainer = nullptr; // the figure holding this piece; not owned
    // The badge of the colour symbols, while they are on; a child of the figure, not owned.
    SymbolBadge* _symbolBadge = nullptr;

    void setShapeColor(const engine::Color4F& color);
    // The tint; the symbol badge follows it.
    void setColor(engine::Color3B color) override;
    engine::Color4F getShapeColor() const { return _shapeColor; }
    void setShapeOriColor(const engine::Color4F& color) { _shapeOriColor = color; }
    engine::Color4F getShapeOriColor() const { return _shapeOriColor; }
    bool isFilledRightColor() const { return _shapeColor == _shapeOriColor; }

    // Appends the pieces in order, up to the first null.
    void addTopologyObject(std::initializer_list<ShapeSprite*> pieces);
    bool hasTopologyObjects() const { return !_topologyList.empty(); }
    engine::RefVector<ShapeSprite> getTopologyList() const { return _topologyList; }

    void storeUsedColor(const engine::Color4F& color);
    std::vector<engine::Color4F> getUsedColors() const { return _usedColors; }
    // Forgets the tried colours and whitens the piece.
    void cleanUsedColors();

    // The untransformed bounds in anchor-relative space.
    engine::Rect atlasRect() const;
    bool isContainTouchLocation(const engine::Touch& touch) const;
    // The touch rule: a touch inside the box goes to the figure's rule (ShapeContainer::
    // pieceTouched); a piece outside a figure takes one on its drawn pixels and is painted.
    virtual bool onTouchBegan(engine::Touch& touch, engine::Event& event);
    // The pixel step of the rule: whether a touch at `world`, inside the box, lands on this piece.
    bool takesTouchAt(engine::Vec2 world);
    // Takes the colour the picker holds, when the piece has a picker.
    void paintPicked();

    // The alpha of this piece's frame under a design-space point (0 outside the frame), read from
    // the texture without drawing; where a touch reaches a piece is in TapPoint.h.
    uint8_t frameAlphaAt(engine::Vec2 world) const;
    // The alpha the touch rule reads under a point that passed the rectangle step: the pixel of
    // the frame kept at the first read (this piece's frame before that), with the point's rounding
    // at the frame's left and top edges clamped in.
    uint8_t touchAlphaAt(engine::Vec2 world) const;
    // Where a scripted touch reaches this piece among the pieces drawn above it in its parent
    // (TapPoint.h); nothing when no touch does.
    std::optional<tap_point::Target> tapTarget() const;
    std::optional<engine::Vec2> tapPoint() const;

    // In play the keyboard reaches the piece, and Enter or Space on it does what a tap does.
    bool isFocusable() const override;
    bool keyPressed(engine::KeyCode key) override;
    // The ring goes around the drawn part; order and arrows measure from the tap point.
    engine::Rect focusBounds() const override;
    engine::Vec2 focusPoint() const override;

    void describe(nlohmann::json& out) const override;

protected:
    ShapeSprite();
    ~ShapeSprite() override;
    bool init() override;

private:
    engine::Color4F _shapeOriColor{};
    engine::Color4F _shapeColor{};
    engine::RefVector<ShapeSprite> _topologyList;
    std::vector<engine::Color4F> _usedColors;
    engine::Ptr<engine::Sprite>
        _pNewSprite; // the frame the touch rule reads, kept from its first read
};
