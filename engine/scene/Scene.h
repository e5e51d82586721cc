#pragma once
// Window-sized containers: the scene (root of a screen), the plain layer and the colour layer.

#include "engine/scene/Node.h"

namespace engine {

// Covers the window; its origin sits at its position.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    Layer() = default;
};

class Scene : public Layer {
public:
    static Scene* create();

protected:
    Scene() = default;
};

// A window-sized layer filled with one colour at an opacity.
class ColorLayer : public Layer {
public:
    static ColorLayer* create(); // transparent black
    static ColorLayer* create(Color4B color);
    bool initWithColor(Color4B color);
    void draw(DrawContext& context, const Affine& world) override;
    Rect drawnBounds() const override { return {{0, 0}, getContentSize()}; }

protected:
    ColorLayer() = default;
};

} // namespace engine
