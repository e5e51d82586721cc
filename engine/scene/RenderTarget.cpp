#include "engine/scene/RenderTarget.h"

#include "engine/render/Canvas.h"

namespace engine {

RenderTarget* RenderTarget::create(int width, int height) {
    if (width <= 0 || height <= 0)
        return nullptr;
    auto* target = new RenderTarget(width, height);
    target->autorelease();
    return target;
}

void RenderTarget::draw(Node* node) {
    if (!node)
        return;
    Canvas canvas(image_);
    // One pixel per design unit, y flipped so that row 0 is the top.
    DrawContext context{canvas, Affine{1, 0, 0, -1, 0, static_cast<float>(image_.height)}};
    Affine parentWorld =
        node->getParent() ? node->getParent()->nodeToWorldTransform() : Affine::identity();
    node->visit(context, parentWorld);
}

void RenderTarget::clear(Color4B color) {
    Canvas canvas(image_);
    canvas.clear(color);
}

} // namespace engine
