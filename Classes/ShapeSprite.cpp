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
    log("------~ShapeSprite()----");
    if (_pNewSprite) {
        log("------_pNewSprite->release()----");
        _pNewSprite.reset();
        _pCanvas.reset();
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

    if (renderedAlphaAt(touch.getLocation()) == 0)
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

uint8_t ShapeSprite::renderedAlphaAt(Vec2 world) {
    Vec2 p = convertToNodeSpace(world);
    Size size = getContentSize();
    // Truncation toward zero; the rectangle step keeps p inside [0, w] x [0, h].
    auto x = static_cast<unsigned>(std::max(0.0f, p.x));
    auto y = static_cast<unsigned>(std::max(0.0f, size.height - p.y));

    if (!_pNewSprite) {
        _pNewSprite = Sprite::createWithSpriteFrame(getSpriteFrame());
        if (!_pNewSprite)
            return 0;
        _pNewSprite->setAnchorPoint({0, 0});
        _pNewSprite->setPosition({0, 0});
        Size copySize = _pNewSprite->getContentSize();
        _pCanvas = RenderTarget::create(static_cast<int>(copySize.width),
                                        static_cast<int>(copySize.height));
    }
    if (!_pCanvas)
        return 0;
    _pCanvas->draw(_pNewSprite.get());
    Image pixels = _pCanvas->readPixels();
    auto width = static_cast<unsigned>(size.width);
    // A touch exactly on the right or top edge falls one past the canvas: nothing is drawn there.
    if (x >= width || x >= static_cast<unsigned>(pixels.width) ||
        y >= static_cast<unsigned>(pixels.height))
        return 0;
    std::size_t index = static_cast<std::size_t>(width) * y + x;
    return pixels.pixels[index * 4 + 3];
}

// What tests and dumps read -------------------------------------------------------------------

uint8_t ShapeSprite::frameAlphaAt(Vec2 world) const {
    if (!getTexture())
        return 0;
    Vec2 p = convertToNodeSpace(world);
    PixelRect rect = getTextureRect();
    if (p.x < 0 || p.y < 0 || p.x >= rect.width || p.y >= rect.height)
        return 0;
    int x = static_cast<int>(p.x);
    int y = static_cast<int>(static_cast<float>(rect.height) - p.y);
    if (y >= rect.height)
        return 0;
    const Image& image = getTexture()->image();
    return image.row(rect.y + y)[(rect.x + x) * 4 + 3];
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
