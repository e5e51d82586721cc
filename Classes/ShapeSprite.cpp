#include "ShapeSprite.h"

#include "FigureSymbols.h"
#include "GameOptions.h"
#include "GamePalette.h"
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

// Automation ----------------------------------------------------------------------------------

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

std::optional<Vec2> ShapeSprite::tapPoint() const {
    // The pieces drawn above this one within its figure.
    std::vector<const ShapeSprite*> above;
    if (Node* parent = getParent()) {
        bool after = false;
        for (auto& sibling : parent->getChildren()) {
            if (sibling.get() == this)
                after = true;
            else if (after)
                if (auto* piece = dynamic_cast<const ShapeSprite*>(sibling.get()))
                    above.push_back(piece);
        }
    }
    // Sample this piece's box on a grid of world points.
    Affine world = nodeToWorldTransform();
    Size size = getContentSize();
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (Vec2 c :
         {Vec2{0, 0}, Vec2{size.width, 0}, Vec2{0, size.height}, Vec2{size.width, size.height}}) {
        Vec2 w = world.apply(c);
        minX = std::min(minX, w.x), maxX = std::max(maxX, w.x);
        minY = std::min(minY, w.y), maxY = std::max(maxY, w.y);
    }
    constexpr float kStep = 2.0f;
    int cols = static_cast<int>((maxX - minX) / kStep) + 1;
    int rows = static_cast<int>((maxY - minY) / kStep) + 1;
    if (cols <= 0 || rows <= 0 || cols * rows > 1'000'000)
        return std::nullopt;
    auto pointAt = [&](int col, int row) {
        return Vec2{minX + (col + 0.5f) * kStep, minY + (row + 0.5f) * kStep};
    };
    // Chamfer distance to the nearest sample this piece does not own.
    constexpr int kFar = 1 << 20;
    std::vector<int> distance(static_cast<std::size_t>(cols) * rows, 0);
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col) {
            Vec2 p = pointAt(col, row);
            bool owned = frameAlphaAt(p) > 0 &&
                         std::none_of(above.begin(), above.end(),
                                      [&](const ShapeSprite* s) { return s->frameAlphaAt(p) > 0; });
            distance[static_cast<std::size_t>(row) * cols + col] = owned ? kFar : 0;
        }
    auto at = [&](int col, int row) -> int& {
        return distance[static_cast<std::size_t>(row) * cols + col];
    };
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col) {
            int& d = at(col, row);
            if (d == 0)
                continue;
            int best =
                (col == 0 || row == 0) ? 1 : std::min(at(col - 1, row), at(col, row - 1)) + 1;
            d = std::min(d, best);
        }
    int bestDistance = 0, bestCol = 0, bestRow = 0;
    for (int row = rows - 1; row >= 0; --row)
        for (int col = cols - 1; col >= 0; --col) {
            int& d = at(col, row);
            if (d == 0)
                continue;
            int next = (col == cols - 1 || row == rows - 1)
                           ? 1
                           : std::min(at(col + 1, row), at(col, row + 1)) + 1;
            d = std::min(d, next);
        }
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col)
            if (at(col, row) > bestDistance) {
                bestDistance = at(col, row);
                bestCol = col;
                bestRow = row;
            }
    if (bestDistance == 0)
        return std::nullopt;
    return pointAt(bestCol, bestRow);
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
        if (symbol)
            out["symbol"] = symbol;
        else
            out["symbol"] = nullptr;
    }
}
