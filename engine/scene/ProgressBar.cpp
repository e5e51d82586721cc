#include "engine/scene/ProgressBar.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

float clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

// The visible span [lo, hi] of one axis in fractions: its length follows the percentage where
// the rate is 1, centred on the midpoint and pushed back inside the sprite.
void span(float midpoint, float rate, float fraction, float& lo, float& hi) {
    float half = (rate * fraction + (1 - rate)) / 2;
    lo = midpoint - half;
    hi = midpoint + half;
    if (lo < 0) {
        hi -= lo;
        lo = 0;
    }
    if (hi > 1) {
        lo -= hi - 1;
        hi = 1;
    }
    lo = std::max(lo, 0.0f);
}

} // namespace

ProgressBar::ProgressBar() {
    setAnchorPoint({0.5f, 0.5f});
}

ProgressBar* ProgressBar::create(Sprite* sprite) {
    return createAutoreleased(new ProgressBar, [&](ProgressBar& bar) {
        if (!bar.init())
            return false;
        if (!sprite)
            log("ProgressBar: created without a sprite; it shows nothing");
        bar.setSprite(sprite);
        return true;
    });
}

void ProgressBar::setSprite(Sprite* sprite) {
    if (sprite_ == sprite)
        return;
    sprite_ = sprite;
    if (sprite_) {
        sprite_->setDrawnBy(this);
        setContentSize(sprite_->getContentSize());
        sprite_->setColor(getColor());
        sprite_->setOpacity(getOpacity());
    }
    markDirty();
}

void ProgressBar::setMidpoint(Vec2 midpoint) {
    midpoint_ = {clamp01(midpoint.x), clamp01(midpoint.y)};
    markDirty();
}

void ProgressBar::setBarChangeRate(Vec2 rate) {
    rate_ = {clamp01(rate.x), clamp01(rate.y)};
    markDirty();
}

void ProgressBar::setPercentage(float percent) {
    // A NaN would poison every later comparison: treat it as empty.
    float clamped = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
    if (clamped == percent_)
        return;
    percent_ = clamped;
    markDirty();
}

Rect ProgressBar::visibleRect() const {
    Size size = getContentSize();
    float fraction = percent_ / 100;
    float x0, x1, y0, y1;
    span(midpoint_.x, rate_.x, fraction, x0, x1);
    span(midpoint_.y, rate_.y, fraction, y0, y1);
    return {x0 * size.width, y0 * size.height, (x1 - x0) * size.width, (y1 - y0) * size.height};
}

void ProgressBar::setColor(Color3B color) {
    Node::setColor(color);
    if (sprite_)
        sprite_->setColor(color);
}

void ProgressBar::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    if (sprite_)
        sprite_->setOpacity(opacity);
}

void ProgressBar::draw(DrawContext& context, const Affine& world) {
    if (!sprite_ || !sprite_->getTexture() || percent_ <= 0 || getOpacity() == 0)
        return;
    PixelRect full = sprite_->getTextureRect();
    Size size = getContentSize();
    if (full.empty() || size.width <= 0 || size.height <= 0)
        return;
    // Whole texture pixels of the sprite's rectangle that fall in the visible part.
    Rect visible = visibleRect();
    float toPxX = full.width / size.width, toPxY = full.height / size.height;
    int x0 = static_cast<int>(std::lround(visible.minX() * toPxX));
    int x1 = static_cast<int>(std::lround(visible.maxX() * toPxX));
    // Texture rows run down from the top, node space up from the bottom.
    int y0 = full.height - static_cast<int>(std::lround(visible.maxY() * toPxY));
    int y1 = full.height - static_cast<int>(std::lround(visible.minY() * toPxY));
    PixelRect src{full.x + x0, full.y + y0, x1 - x0, y1 - y0};
    if (src.empty())
        return;
    // Source pixel (0, 0) is the visible part's top-left corner.
    Affine nodeFromSource{1 / toPxX, 0, 0, -1 / toPxY, x0 / toPxX, (full.height - y0) / toPxY};
    Color3B c = sprite_->getColor();
    context.canvas.drawImage(*sprite_->getTexture(), src,
                             context.canvasFromDesign * world * nodeFromSource,
                             {c.r, c.g, c.b, sprite_->getOpacity()});
}

void ProgressBar::describe(nlohmann::json& out) const {
    Node::describe(out);
    out["percent"] = percent_;
    out["image"] = sprite_ ? sprite_->getImageName() : std::string();
}

} // namespace engine
