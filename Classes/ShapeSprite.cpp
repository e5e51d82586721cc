/*
 * Draws one tinted piece and turns touches and keys on it into painting. A touch is first tested
 * against the piece's box; inside a figure the container's rule then takes over and calls back
 * into takesTouchAt and paintPicked, while a lone piece runs the same two steps itself. The stored
 * shape colour and original colour decide whether the piece is right, and the tint only follows
 * the former. Keyboard focus and dumps use a second, read-only set of pixel tests, which also
 * considers the pieces drawn above.
 */
#include "ShapeSprite.h"

#include "GameOptions.h"
#include "GamePalette.h"
#include "Haptics.h"
#include "ShapeContainer.h"
#include "SymbolBadge.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

using namespace engine;

ShapeSprite::ShapeSprite() {
    auto* listener = TouchListener::create();
    listener->swallowTouches = true;
    // The call goes through the virtual onTouchBegan, so a subclass can replace the rule without
    // touching the listener.
    listener->onTouchBegan = [this](Touch& touch, Event& event) {
        return onTouchBegan(touch, event);
    };
    addTouchListener(listener);
}

ShapeSprite::~ShapeSprite() {
    logRoutine("------~ShapeSprite()----");
    if (_pNewSprite) {
        logRoutine("------_pNewSprite->release()----");
        _pNewSprite.reset();
    }
}

bool ShapeSprite::init() {
    return Sprite::init();
}

ShapeSprite* ShapeSprite::createSpriteWithFrame(const std::string& frameName) {
    return createAutoreleased(new ShapeSprite, [&](ShapeSprite& piece) {
        if (!piece.initWithSpriteFrameName(frameName))
            return false;
        // describe writes this name as the frame and createSpriteLike carries it over, so a copy
        // dumps the same frame as its source.
        piece.setName(frameName);
        piece.setAnchorPoint({0.5f, 0.5f});
        return true;
    });
}

ShapeSprite* ShapeSprite::createSprite(const std::string& imageFile) {
    return createAutoreleased(new ShapeSprite, [&](ShapeSprite& piece) {
        if (!piece.initWithFile(imageFile))
            return false;
        piece.setName(imageFile);
        piece.setAnchorPoint({0.5f, 0.5f});
        return true;
    });
}

ShapeSprite* ShapeSprite::createSpriteLike(const ShapeSprite& piece) {
    return createAutoreleased(new ShapeSprite, [&](ShapeSprite& copy) {
        if (!copy.initWithSpriteFrame(piece.getSpriteFrame()))
            return false;
        copy.setName(piece.getName());
        copy.setAnchorPoint({0.5f, 0.5f});
        return true;
    });
}

// Colours -------------------------------------------------------------------------------------

void ShapeSprite::setShapeColor(const Color4F& color) {
    // The colour is kept as given beside its byte tint, because isFilledRightColor compares the
    // Color4F values. Calling setColor alone changes what is seen but not whether the piece counts
    // as right.
    _shapeColor = color;
    setColor(tint_bytes(color));
}

void ShapeSprite::setColor(Color3B color) {
    Sprite::setColor(color);
    // The badge is a child of the figure, not of this piece, so it has to be told about the new
    // tint here.
    if (_symbolBadge)
        _symbolBadge->showSymbol(color_symbols::symbolOfTint(color));
}

void ShapeSprite::addTopologyObject(std::initializer_list<ShapeSprite*> pieces) {
    for (ShapeSprite* piece : pieces) {
        if (!piece)
            break;
        // The link is recorded on this piece only. For both pieces to avoid each other whichever
        // is coloured last, each must list the other.
        _topologyList.emplace_back(piece);
    }
}

void ShapeSprite::storeUsedColor(const Color4F& color) {
    if (std::find(_usedColors.begin(), _usedColors.end(), color) == _usedColors.end())
        _usedColors.push_back(color);
}

void ShapeSprite::cleanUsedColors() {
    _usedColors.clear();
    _shapeOriColor = kWhite;
    setShapeColor(kWhite);
}

// The touch rule ------------------------------------------------------------------------------

Rect ShapeSprite::atlasRect() const {
    // The origin is the anchor negated, to match the anchor-relative point it is tested against: a
    // 100 by 60 piece anchored at its centre gives a box from (-50, -30) to (50, 30).
    Vec2 anchor = getAnchorPointInPoints();
    return {Vec2{-anchor.x, -anchor.y}, getContentSize()};
}

bool ShapeSprite::isContainTouchLocation(const Touch& touch) const {
    return atlasRect().contains(convertToNodeSpaceAR(touch.getLocation()));
}

bool ShapeSprite::onTouchBegan(Touch& touch, Event&) {
    if (!isContainTouchLocation(touch))
        return false;
    // The figure's answer is final, even when it refuses the touch; the steps below serve only a
    // piece without a figure, whose callback gets a null container.
    if (_parentContainer)
        return _parentContainer->pieceTouched(*this, &touch);
    if (!takesTouchAt(touch.getLocation()))
        return false;
    paintPicked();
    if (_filledStateCallback)
        _filledStateCallback(nullptr, isFilledRightColor());
    return true;
}

bool ShapeSprite::takesTouchAt(Vec2 world) {
    // The first pixel step keeps a copy of the frame it reads, never rebuilt afterwards.
    if (!_pNewSprite)
        _pNewSprite = Sprite::createWithSpriteFrame(getSpriteFrame());
    return touchAlphaAt(world) != 0;
}

void ShapeSprite::paintPicked() {
    // Without a picker the colour stays as it is, yet the callers still report the piece's state
    // afterwards.
    if (_selectedColorCallback) {
        setShapeColor(_selectedColorCallback());
        haptics::piecePainted();
    }
}

uint8_t ShapeSprite::touchAlphaAt(Vec2 world) const {
    const Sprite& frame = _pNewSprite ? *_pNewSprite : static_cast<const Sprite&>(*this);
    if (!frame.getTexture())
        return 0;
    Vec2 p = convertToNodeSpace(world);
    FrameTrim whole = frame.getFrameTrim();
    // Truncation toward zero; the rectangle step keeps p inside [0, w] x [0, h], give or take
    // rounding, which the clamps absorb.
    auto x = static_cast<unsigned>(std::max(0.0f, p.x));
    // Rows count from the top while p.y grows upward: in a frame 60 high, p.y 59.5 gives row 0,
    // p.y 10 gives row 50, and p.y 0 gives 60, which the range check below turns away.
    auto y = static_cast<unsigned>(std::max(0.0f, static_cast<float>(whole.height) - p.y));
    // A touch exactly on the right or top edge falls one past the frame: nothing is drawn there.
    if (x >= static_cast<unsigned>(whole.width) || y >= static_cast<unsigned>(whole.height))
        return 0;
    return frame.frameAlpha(static_cast<int>(x), static_cast<int>(y));
}

// Keyboard play -------------------------------------------------------------------------------

bool ShapeSprite::isFocusable() const {
    // spoken_names::of asks this too, so a piece the keyboard cannot reach, such as one in review,
    // also gets no spoken name.
    if (!_parentContainer)
        return false;
    ShapeContainer::TouchMode mode = _parentContainer->getTouchMode();
    return mode == ShapeContainer::TouchMode::MemoryPlay ||
           mode == ShapeContainer::TouchMode::ChallengePlay;
}

bool ShapeSprite::keyPressed(KeyCode key) {
    if (key != KeyCode::Enter && key != KeyCode::Space)
        return false;
    // A null touch skips the pixel test, and pieceTouched then returns true on every path, so its
    // result is not needed here.
    if (_parentContainer)
        _parentContainer->pieceTouched(*this, nullptr);
    return true;
}

Rect ShapeSprite::focusBounds() const {
    Rect drawn = drawnBounds();
    // transformedBox takes only a size, so the drawn part's offset is folded into the transform
    // and applied before the piece's own scale, rotation and position.
    Affine world = nodeToWorldTransform() * Affine::translation(drawn.origin.x, drawn.origin.y);
    return geometry::transformedBox(world, drawn.size);
}

Vec2 ShapeSprite::focusPoint() const {
    // A piece wholly covered by others has no tap point and falls back to the plain node's focus
    // point.
    if (auto p = tapPoint())
        return *p;
    return Node::focusPoint();
}

// What tests and dumps read -------------------------------------------------------------------

uint8_t ShapeSprite::frameAlphaAt(Vec2 world) const {
    if (!getTexture())
        return 0;
    Vec2 p = convertToNodeSpace(world);
    FrameTrim whole = getFrameTrim();
    // tapTarget also asks this of the pieces above, whose frames a point may miss altogether, so a
    // point outside reads 0 instead of being clamped in as touchAlphaAt does.
    if (p.x < 0 || p.y < 0 || p.x >= whole.width || p.y >= whole.height)
        return 0;
    int x = static_cast<int>(p.x);
    int y = static_cast<int>(static_cast<float>(whole.height) - p.y);
    // A p.y of 0 passes the range test but gives a row equal to the height, one past the last.
    if (y >= whole.height)
        return 0;
    return frameAlpha(x, y);
}

std::optional<tap_point::Target> ShapeSprite::tapTarget() const {
    // The pieces drawn above this one: its later siblings.
    std::vector<const ShapeSprite*> above;
    if (Node* parent = getParent()) {
        bool after = false;
        for (auto& sibling : parent->getChildren()) {
            if (sibling.get() == this)
                after = true;
            else if (after)
                if (auto* other = dynamic_cast<const ShapeSprite*>(sibling.get()))
                    above.push_back(other);
        }
    }
    // This upright box around the transformed piece only limits the search. A rotated piece leaves
    // its corners empty, so a point counts only where this piece has a drawn pixel and no later
    // sibling piece has one.
    Rect box = geometry::transformedBox(nodeToWorldTransform(), getContentSize());
    return tap_point::search(box, [&](Vec2 p) {
        return frameAlphaAt(p) > 0 &&
               std::none_of(above.begin(), above.end(),
                            [&](const ShapeSprite* s) { return s->frameAlphaAt(p) > 0; });
    });
}

std::optional<Vec2> ShapeSprite::tapPoint() const {
    std::optional<tap_point::Target> target = tapTarget();
    if (!target)
        return std::nullopt;
    return target->point;
}

void ShapeSprite::describe(nlohmann::json& out) const {
    Sprite::describe(out);
    auto color = [](const Color4F& c) { return nlohmann::json{c.r, c.g, c.b, c.a}; };
    out["shapeColor"] = color(_shapeColor);
    out["oriColor"] = color(_shapeOriColor);
    out["frame"] = getName();
    if (auto p = tapPoint())
        out["tapPoint"] = {p->x, p->y};
    else
        out["tapPoint"] = nullptr;
    if (game_options::symbolsOn()) {
        const char* symbol =
            _symbolBadge ? color_symbols::nameOf(_symbolBadge->getSymbol()) : nullptr;
        // While symbols are on the key is present even without a badge or a symbol name, and then
        // holds null.
        if (symbol)
            out["symbol"] = symbol;
        else
            out["symbol"] = nullptr;
    }
}
