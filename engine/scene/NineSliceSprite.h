#pragma once
// A sprite stretched to its content size in nine patches: the corners keep their size, the edges
// stretch along one axis and the centre along both, so a small panel image makes any size of
// panel without blurring its rim.

#include "engine/scene/Sprite.h"

#include <string>

namespace engine {

class NineSliceSprite : public Sprite {
public:
    // capInsets is the stretchable centre of the image, in image pixels from its top-left corner.
    // An empty rectangle takes the middle third in each direction.
    static NineSliceSprite* create(const std::string& imageFile, Rect capInsets = {});
    static NineSliceSprite* createWithSpriteFrameName(const std::string& frameName,
                                                      Rect capInsets = {});

    void setCapInsets(Rect capInsets);
    Rect getCapInsets() const { return capInsets_; }
    // The image's own size, whatever size the sprite is stretched to.
    Size getOriginalSize() const;

    void draw(DrawContext& context, const Affine& world) override;
    // Stretched over the whole content box.
    Rect drawnBounds() const override { return {{0, 0}, getContentSize()}; }
    int drawnAreas(std::array<Rect, damage::kMostDrawnAreas>& out) const override {
        return Node::drawnAreas(out);
    }
    // The stretched centre, when its source pixels are all opaque and so is the sprite.
    Rect opaqueArea() const override;

protected:
    NineSliceSprite() = default;

private:
    struct Slices {
        int left = 0, right = 0, top = 0, bottom = 0; // source pixels kept at their size
    };
    Slices slices() const;

    Rect capInsets_;
};

} // namespace engine
