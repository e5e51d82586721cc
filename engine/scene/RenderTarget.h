#pragma once
// An offscreen RGBA8 canvas that nodes draw into at once, one pixel per design unit, using the
// same rasteriser as the window. Pixels read back top row first.

#include "engine/render/Image.h"
#include "engine/scene/Node.h"

namespace engine {

class RenderTarget : public Ref {
public:
    static RenderTarget* create(int width, int height);
    // Draws `node` and its subtree with its own transform (design origin at the bottom-left).
    // The canvas is not cleared first.
    void draw(Node* node);
    void clear(Color4B color);
    const Image& image() const { return image_; }
    Image readPixels() const { return image_; }
    int width() const { return image_.width; }
    int height() const { return image_.height; }

private:
    RenderTarget(int width, int height) : image_(width, height) {}
    Image image_;
};

} // namespace engine
