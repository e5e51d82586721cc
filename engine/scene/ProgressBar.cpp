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
    PixelRect before = shownSource();
    percent_ = clamped;
    markShownSourceChanged(before, shownSource());
}

PixelRect ProgressBar::shownSource() const {
    if (!sprite_ || !sprite_->getTexture() || percent_ <= 0)
        return {};
    PixelRect full = sprite_->getTextureRect();
    Size size = getContentSize();
    if (full.empty() || size.width <= 0 || size.height <= 0)
        return {};
    // Whole texture pixels of the sprite's rectangle that fall in the visible part.
    Rect visible = visibleRect();
    float toPxX = full.width / size.width, toPxY = full.height / size.height;
    int x0 = static_cast<int>(std::lround(visible.minX() * toPxX));
    int x1 = static_cast<int>(std::lround(visible.maxX() * toPxX));
    // Texture rows run down from the top, node space up from the bottom.
    int y0 = full.height - static_cast<int>(std::lround(visible.maxY() * toPxY));
    int y1 = full.height - static_cast<int>(std::lround(visible.minY() * toPxY));
    PixelRect src{full.x + x0, full.y + y0, x1 - x0, y1 - y0};
    return src.empty() ? PixelRect{} : src;
}

Affine ProgressBar::nodeFromSource(PixelRect src) const {
    PixelRect full = sprite_->getTextureRect();
    Size size = getContentSize();
    float toPxX = full.width / size.width, toPxY = full.height / size.height;
    // Source pixel (0, 0) is the shown part's top-left corner.
    int x0 = src.x - full.x, y0 = src.y - full.y;
    return {1 / toPxX, 0, 0, -1 / toPxY, x0 / toPxX, (full.height - y0) / toPxY};
}

void ProgressBar::markShownSourceChanged(PixelRect before, PixelRect after) {
    // The same top-left corner draws the same transform, so only pixels near the ends that moved
    // can differ: those whose filter footprint or edge coverage reaches a moved end.
    if (before.empty() || after.empty() || before.x != after.x || before.y != after.y) {
        markDirty();
        return;
    }
    constexpr int kReach = 2; // source pixels either side of a moved end
    Affine fromSource = nodeFromSource(before);
    auto markSource = [&](int x0, int y0, int x1, int y1) {
        Vec2 a = fromSource.apply({static_cast<float>(x0 - before.x - kReach),
                                   static_cast<float>(y0 - before.y - kReach)});
        Vec2 b = fromSource.apply({static_cast<float>(x1 - before.x + kReach),
                                   static_cast<float>(y1 - before.y + kReach)});
        markDirtyPart(
            {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)});
    };
    int right0 = before.x + before.width, right1 = after.x + after.width;
    int bottom0 = before.y + before.height, bottom1 = after.y + after.height;
    int rows = std::max(bottom0, bottom1), columns = std::max(right0, right1);
    if (right0 != right1)
        markSource(std::min(right0, right1), before.y, std::max(right0, right1), rows);
    if (bottom0 != bottom1)
        markSource(before.x, std::min(bottom0, bottom1), columns, std::max(bottom0, bottom1));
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
    if (getOpacity() == 0)
        return;
    PixelRect src = shownSource();
    if (src.empty())
        return;
    Color3B c = sprite_->getColor();
    context.canvas.drawImage(*sprite_->getTexture(), src,
                             context.canvasFromDesign * world * nodeFromSource(src),
                             {c.r, c.g, c.b, sprite_->getOpacity()});
}

void ProgressBar::describe(nlohmann::json& out) const {
    Node::describe(out);
    out["percent"] = percent_;
    out["image"] = sprite_ ? sprite_->getImageName() : std::string();
}

} // namespace engine
