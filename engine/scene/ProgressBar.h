#pragma once
// A bar that shows part of a sprite: the visible part grows from the midpoint along each axis
// whose change rate is 1, in proportion to a percentage from 0 to 100.

#include "engine/scene/Sprite.h"

namespace engine {

class ProgressBar : public Node {
public:
    static ProgressBar* create(Sprite* sprite);

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }
    // Where the visible part starts, in fractions of the sprite: (0, 0) grows from the bottom-left.
    void setMidpoint(Vec2 midpoint);
    Vec2 getMidpoint() const { return midpoint_; }
    // Per axis, 1 lets the percentage shrink that axis and 0 always shows it whole.
    void setBarChangeRate(Vec2 rate);
    Vec2 getBarChangeRate() const { return rate_; }
    // Clamped to 0..100.
    void setPercentage(float percent);
    float getPercentage() const { return percent_; }

    // The shown part of the sprite in node space.
    Rect visibleRect() const;

    void setColor(Color3B color) override;
    void setOpacity(uint8_t opacity) override;
    void draw(DrawContext& context, const Affine& world) override;
    Rect drawnBounds() const override { return {{0, 0}, getContentSize()}; }
    void describe(nlohmann::json& out) const override;

protected:
    ProgressBar();

private:
    // The texture pixels shown, empty when none.
    PixelRect shownSource() const;
    // Node space from the pixel space of `src` (a shown part of the sprite's rectangle).
    Affine nodeFromSource(PixelRect src) const;
    // Reports what a change of the shown part from `before` to `after` redraws.
    void markShownSourceChanged(PixelRect before, PixelRect after);

    Ptr<Sprite> sprite_;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    float percent_ = 0;
};

} // namespace engine
