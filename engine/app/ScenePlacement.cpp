/*
 * Works out a scale and margins that map a scene's design space to frame pixels, and the inverse
 * mapping for touches. Drawing and touch handling must use the same placement, or touches would
 * miss what is seen.
 */
#include "engine/app/ScenePlacement.h"

#include "engine/scene/Resolution.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace engine {

ScenePlacement ScenePlacement::of(Size layout, Size design, float contentScale, int frameWidth,
                                  int frameHeight) {
    // A layout equal to the design size, or an empty one, takes the content scale with no margins.
    if (layout == design || layout.width <= 0 || layout.height <= 0)
        return {contentScale, 0, 0, false};
    float w = static_cast<float>(frameWidth), h = static_cast<float>(frameHeight);
    // The tighter axis decides. A 480 x 320 layout on a 960 x 725 frame gets scale 2 and a bottom
    // margin of 42, rounded down from 42.5.
    float scale = std::min(w / layout.width, h / layout.height);
    // Whole pixels, so the scene's edges stay as sharp as its content.
    return {scale, std::floor((w - layout.width * scale) / 2),
            std::floor((h - layout.height * scale) / 2), true};
}

ScenePlacement ScenePlacement::of(const Scene* scene, const Resolution& resolution) {
    Size design = resolution.designSize();
    return of(scene ? scene->getContentSize() : design, design, resolution.contentScale(),
              resolution.frameWidth(), resolution.frameHeight());
}

Affine ScenePlacement::canvasFromDesign(int frameHeight) const {
    // The negative y scale flips the axis: in that example design y 0 lands on pixel row 683.
    return Affine{scale, 0, 0, -scale, left, static_cast<float>(frameHeight) - bottom};
}

Vec2 ScenePlacement::designFromPixel(float x, float y, int frameHeight) const {
    return {(x - left) / scale, (static_cast<float>(frameHeight) - bottom - y) / scale};
}

Color4B backgroundOf(const Scene& scene) {
    Size size = scene.getContentSize();
    for (const Ptr<Node>& child : scene.getChildren()) {
        auto* layer = dynamic_cast<const ColorLayer*>(child.get());
        // The cover test below uses plain position and size, so scaled or rotated layers are
        // passed over.
        if (!layer || !layer->isVisible() || layer->getOpacity() != 255 ||
            layer->getScaleX() != 1 || layer->getScaleY() != 1 || layer->getRotation() != 0)
            continue;
        Vec2 at = layer->getPosition();
        Size covers = layer->getContentSize();
        if (at.x <= 0 && at.y <= 0 && at.x + covers.width >= size.width &&
            at.y + covers.height >= size.height) {
            Color3B c = layer->getColor();
            return {c.r, c.g, c.b, 255};
        }
    }
    return {0, 0, 0, 255};
}

} // namespace engine
