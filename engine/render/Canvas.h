#pragma once
// The CPU rasteriser: draws images and rectangles into an Image through affine transforms,
// with bilinear sampling, colour modulation, source-over blending and a clip rectangle.
// Canvas space: pixels, x right, y down, pixel (x, y) covers [x, x+1) x [y, y+1).

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/render/Image.h"

namespace engine {

// Multiplies source pixels: rgb by tint, everything by alpha. {255,255,255,255} draws unchanged.
struct Modulate {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool isIdentity() const { return r == 255 && g == 255 && b == 255 && a == 255; }
};

class Canvas {
public:
    explicit Canvas(Image& target);

    Image& target() { return target_; }
    int width() const { return target_.width; }
    int height() const { return target_.height; }

    // Drawing is limited to the clip (intersected with the canvas). Defaults to the whole canvas.
    void setClip(PixelRect clip);
    PixelRect clip() const { return clip_; }
    void resetClip();

    void clear(Color4B color); // straight RGBA; writes the clip area without blending

    // Draws the source rectangle `src` of `image` (pixels, y down). `canvasFromSource` maps the
    // source rectangle's own pixel space (0,0 at its top-left corner) to canvas pixels.
    // Pixels whose centre maps outside the source rectangle are left untouched.
    void drawImage(const Image& image, PixelRect src, const Affine& canvasFromSource,
                   Modulate modulate = {});

    // Fills the rectangle [0,w) x [0,h) of a local space mapped by `canvasFromLocal`.
    void fillRect(Size size, const Affine& canvasFromLocal, Color4B straightColor);

private:
    Image& target_;
    PixelRect clip_;
};

// The clockwise radial wipe of a transition: draws `outgoing` over the canvas everywhere except
// the sector swept so far, clockwise from twelve o'clock around the canvas centre.
// progress 0 shows all of `outgoing`, 1 none of it. Both images have the canvas's size.
void drawRadialWipe(Canvas& canvas, const Image& outgoing, float progress);

} // namespace engine
