#include "ShapeSprite.h"

#include "FigureSymbols.h"
#include "GameOptions.h"
#include "GamePalette.h"
#include "ShapeContainer.h"
#include "SymbolBadge.h"
#include "TapPoint.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

using namespace engine;

ShapeSprite::ShapeSprite() {
    auto* listener = TouchListener::create();
    listener->swallowTouches = true;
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
    _shapeColor = color;
    setColor(tint_bytes(color));
}

void ShapeSprite::setColor(Color3B color) {
    Sprite::setColor(color);
    figure_symbols::refresh(*this);
}

void ShapeSprite::addTopologyObject(std::initializer_list<ShapeSprite*> pieces) {
    for (ShapeSprite* piece : pieces) {
        if (!piece)
            break;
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
    Vec2 anchor = getAnchorPointInPoints();
    return {Vec2{-anchor.x, -anchor.y}, getContentSize()};
}

bool ShapeSprite::isContainTouchLocation(const Touch& touch) const {
    return atlasRect().contains(convertToNodeSpaceAR(touch.getLocation()));
}

bool ShapeSprite::onTouchBegan(Touch& touch, Event&) {
    if (!isContainTouchLocation(touch))
        return false;

    ShapeContainer* figure = _parentContainer;
    if (figure) {
        bool play = figure->_touchMode == ShapeContainer::kTouchModeMemoryPlay ||
                    figure->_touchMode == ShapeContainer::kTouchModeChallengePlay;
        if (play && !figure->_fillStarted) {
            figure->_fillStarted = true;
            figure->clearAllShapesColor();
            return true;
        }
        if (figure->_touchMode == ShapeContainer::kTouchModeReview)
            return true;
    }

    // The first pixel step keeps a copy of the frame it reads, never rebuilt afterwards.
    if (!_pNewSprite)
        _pNewSprite = Sprite::createWithSpriteFrame(getSpriteFrame());
    if (touchAlphaAt(touch.getLocation()) == 0)
        return false;

    if (_selectedColorCallback)
        setShapeColor(_selectedColorCallback());
    if (_filledStateCallback) {
        if (figure)
            figure->_paintCount += 1;
        _filledStateCallback(figure, isFilledRightColor());
    }
    return true;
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
    auto y = static_cast<unsigned>(std::max(0.0f, static_cast<float>(whole.height) - p.y));
    // A touch exactly on the right or top edge falls one past the frame: nothing is drawn there.
    if (x >= static_cast<unsigned>(whole.width) || y >= static_cast<unsigned>(whole.height))
        return 0;
    return frame.frameAlpha(static_cast<int>(x), static_cast<int>(y));
}

// What tests and dumps read -------------------------------------------------------------------

uint8_t ShapeSprite::frameAlphaAt(Vec2 world) const {
    if (!getTexture())
        return 0;
    Vec2 p = convertToNodeSpace(world);
    FrameTrim whole = getFrameTrim();
    if (p.x < 0 || p.y < 0 || p.x >= whole.width || p.y >= whole.height)
        return 0;
    int x = static_cast<int>(p.x);
    int y = static_cast<int>(static_cast<float>(whole.height) - p.y);
    if (y >= whole.height)
        return 0;
    return frameAlpha(x, y);
}

void ShapeSprite::describe(nlohmann::json& out) const {
    Sprite::describe(out);
    auto color = [](const Color4F& c) { return nlohmann::json{c.r, c.g, c.b, c.a}; };
    out["shapeColor"] = color(_shapeColor);
    out["oriColor"] = color(_shapeOriColor);
    out["frame"] = getName();
    if (auto p = tap_point::find(*this))
        out["tapPoint"] = {p->x, p->y};
    else
        out["tapPoint"] = nullptr;
    if (game_options::symbolsOn()) {
        const char* symbol =
            _symbolBadge ? color_symbols::nameOf(_symbolBadge->getSymbol()) : nullptr;
        if (symbol)
            out["symbol"] = symbol;
        else
            out["symbol"] = nullptr;
    }
}
