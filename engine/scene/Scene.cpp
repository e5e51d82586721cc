/*
 * Builds window-sized nodes. A layer copies its size from the current stage's design resolution
 * once, during init, so that resolution must be set before. The colour layer keeps its fill in the
 * node's own colour and opacity, which draw reads afresh, so later changes through the node
 * setters show.
 */
#include "engine/scene/Scene.h"

#include "engine/render/Canvas.h"
#include "engine/scene/Stage.h"

namespace engine {

Layer* Layer::create() {
    return createAutoreleased(new Layer, [](Layer& layer) { return layer.init(); });
}

bool Layer::init() {
    // At position (0, 0) the layer then covers the window from its bottom-left corner, while scale
    // and rotation still turn about its middle.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Stage::current().resolution().designSize());
    return true;
}

Scene* Scene::create() {
    return createAutoreleased(new Scene, [](Scene& scene) { return scene.init(); });
}

ColorLayer* ColorLayer::create() {
    return create(Color4B{0, 0, 0, 0});
}

ColorLayer* ColorLayer::create(Color4B color) {
    return createAutoreleased(new ColorLayer,
                              [&](ColorLayer& layer) { return layer.initWithColor(color); });
}

bool ColorLayer::initWithColor(Color4B color) {
    if (!Layer::init())
        return false;
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

void ColorLayer::draw(DrawContext& context, const Affine& world) {
    // This includes the layer from create() without arguments, whose alpha is 0.
    if (getOpacity() == 0)
        return;
    Color3B c = getColor();
    context.canvas.fillRect(getContentSize(), context.canvasFromDesign * world,
                            Color4B{c.r, c.g, c.b, getOpacity()});
}

} // namespace engine
