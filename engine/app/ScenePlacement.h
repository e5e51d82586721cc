#pragma once
// Where a scene is drawn on the frame. A scene laid out for the current design size fills the
// frame at the content scale. One laid out for another size (the window was resized while it was
// up) keeps its layout: it is scaled to fit the frame whole and centred, and the margins show the
// scene's background colour.

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"

namespace engine {

class Resolution;
class Scene;

struct ScenePlacement {
    float scale = 1;            // frame pixels per design unit
    float left = 0, bottom = 0; // the margins, in whole pixels
    bool fitted = false;        // laid out for another size: margins may show

    // `layout` is the scene's own size; `design` and `contentScale` are the director's for the
    // frame as it is now.
    static ScenePlacement of(Size layout, Size design, float contentScale, int frameWidth,
                             int frameHeight);
    // For `scene` (none: the frame's own placement) on the frame `resolution` describes.
    static ScenePlacement of(const Scene* scene, const Resolution& resolution);

    // Design space (y up) to canvas pixels (y down) for a frame `frameHeight` pixels high.
    Affine canvasFromDesign(int frameHeight) const;
    // A point of the frame in pixels (y down) to the scene's design space.
    Vec2 designFromPixel(float x, float y, int frameHeight) const;
};

// The colour the margins of a fitted scene show: that of its first opaque colour layer covering
// it, else black, as under a scene with no background.
Color4B backgroundOf(const Scene& scene);

} // namespace engine
