#pragma once
// The CPU rasteriser: draws images and rectangles into an Image through affine transforms,
// with bilinear sampling, colour modulation, source-over blending and a clip rectangle.
// Canvas space: pixels, x right, y down, pixel (x, y) covers [x, x+1) x [y, y+1).

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/render/Image.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

class Texture;

// Multiplies source pixels: rgb by tint, everything by alpha. {255,255,255,255} draws unchanged.
struct Modulate {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool isIdentity() const { return r == 255 && g == 255 && b == 255 && a == 255; }
};

// One call as a canvas received it, with the clip then in force, so that a tool can replay a
// frame elsewhere (the benchmarks draw the game's frames with another library too).
struct DrawCall {
    enum class Kind { Clear, LazyClear, Image, Fill };
    Kind kind = Kind::Clear;
    PixelRect clip;
    const Image* image = nullptr;     // Image: the source
    const Texture* texture = nullptr; // Image: the texture it belongs to, if drawn from one
    PixelRect src;                    // Image: the source rectangle
    Affine transform;                 // Image: canvasFromSource; Fill: canvasFromLocal
    Modulate modulate;                // Image
    Size size;                        // Fill
    Color4B color;                    // the clears, Fill: straight RGBA
    PixelRect part; // Image: the part of src that is read, in src's own space; empty: all of it
};

// The pixels a canvas draws into, found by canvas row: all of an image, or a band of rows that
// stands for part of a taller frame.
struct CanvasRows {
    uint8_t* first = nullptr; // canvas row `top`
    std::size_t stride = 0;   // bytes from one row to the next
    int top = 0;
    uint8_t* row(int y) const {
        return first + static_cast<std::ptrdiff_t>(y - top) * static_cast<std::ptrdiff_t>(stride);
    }
};

class Canvas {
public:
    explicit Canvas(Image& target);
    // A canvas as tall as `frameHeight` that holds only rows [top, top + band.height) of it, in
    // `band`: drawing is clipped to those rows, and what lands on them is the same bytes as on a
    // whole frame (a transition draws its outgoing scene so, a band at a time).
    Canvas(Image& band, int top, int frameHeight);
    ~Canvas() { finishClear(); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // The image drawn into; for a band, its row 0 is canvas row rows().top.
    Image& target() {
        finishClear();
        return target_;
    }
    CanvasRows rows() {
        finishClear();
        return heldRows();
    }
    int width() const { return target_.width; }
    int height() const { return frameHeight_; }

    // Drawing is limited to the clip (intersected with the canvas). Defaults to the whole canvas.
    void setClip(PixelRect clip);
    PixelRect clip() const { return clip_; }
    void resetClip();

    void clear(Color4B color); // straight RGBA; writes the clip area without blending
    // The same bytes, for the start of a frame: when the next call is an opaque fill covering
    // the clip area (a screen's background layer), that fill becomes the clear, since it writes
    // every pixel anyway. Image draws clear each row of it just before they first write the row;
    // the rest is done before any other call, or when target() is asked for, or when the canvas
    // ends.
    void clearLazily(Color4B color);
    // A lazy clear not yet done, given back to a caller that clears the parts it draws on itself
    // (a transition, whose two scenes each cover part of the frame): nothing when none is pending,
    // or when a draw has begun it (it is then finished here).
    struct TakenClear {
        PixelRect area;
        Color4B color;
    };
    std::optional<TakenClear> takePendingClear();

    // Draws the source rectangle `src` of `image` (pixels, y down). `canvasFromSource` maps the
    // source rectangle's own pixel space (0,0 at its top-left corner) to canvas pixels.
    // Pixels whose centre maps outside the source rectangle are left untouched.
    void drawImage(const Image& image, PixelRect src, const Affine& canvasFromSource,
                   Modulate modulate = {});
    // The same bytes from a texture's image, skipping the parts that the texture knows are clear.
    void drawImage(const Texture& texture, PixelRect src, const Affine& canvasFromSource,
                   Modulate modulate = {});
    // Draws `src` as if only its `part` (in src's own pixel space) held pixels: nothing outside
    // it is read or covered, and filtering clamps at its edge. Where src is clear outside part
    // and part's edge pixels are clear or on src's edge, that is the same bytes as drawing all
    // of src, so a frame cut to its visible box draws as the whole frame did.
    void drawImagePart(const Texture& texture, PixelRect src, PixelRect part,
                       const Affine& canvasFromSource, Modulate modulate = {});

    // Fills the rectangle [0,w) x [0,h) of a local space mapped by `canvasFromLocal`.
    void fillRect(Size size, const Affine& canvasFromLocal, Color4B straightColor);

    // Appends every later clear, image draw and fill to `calls` (null stops), drawing them too.
    void recordInto(std::vector<DrawCall>* calls) { recorded_ = calls; }

private:
    // Records the call (an empty `part`: all of `src`) and draws, clearing each row of the pending
    // clear that it draws on just before (the rest of the clear stays pending).
    void drawImageCall(const Image& image, const Texture* texture, PixelRect src, PixelRect part,
                       const Affine& canvasFromSource, Modulate modulate);
    void finishClear();
    // Finishes the pending clear everywhere except `kept`, a part of its area that is about to be
    // overwritten; does nothing when `kept` is empty.
    void clearAround(PixelRect kept);
    CanvasRows heldRows() const {
        return {target_.pixels.data(), static_cast<std::size_t>(target_.width) * 4, top_};
    }

    Image& target_;
    int top_ = 0;         // the canvas row that the target's first row holds
    int frameHeight_ = 0; // the canvas's height, which a band's target is shorter than
    PixelRect clip_;
    struct PendingClear {
        PixelRect area;
        Color4B color;
        bool pending = false;
        // Which rows of the area (row y at y - area.y) a draw has cleared already, each across
        // the area's whole width just before drawing on it; how many.
        std::vector<uint8_t> rowsCleared;
        int rowsClearedCount = 0;
    } pendingClear_;
    std::vector<DrawCall>* recorded_ = nullptr;
};

// The clockwise radial wipe of a transition, which replaces the outgoing scene by the incoming one
// in a growing sector, clockwise from twelve o'clock around the canvas centre: at `progress` the
// sector [0, progress) of the turn is swept. 0 shows all of the outgoing scene, 1 none of it.

// One row's stretch of canvas pixels, [begin, end) of row y.
struct PixelRun {
    int y, begin, end;
};
// Appends the runs of `area` (canvas pixels of a canvas width x height) where the outgoing scene
// still shows: at most two a row, in row order.
void radialWipeRuns(int width, int height, PixelRect area, float progress,
                    std::vector<PixelRun>& runs);
// Copies the `runs` of `outgoing` onto the canvas (within its clip). `outgoing` is as wide as the
// canvas and holds its rows [outgoingTop, outgoingTop + outgoing.height); it is opaque (a scene
// drawn on the window's black), so its pixels replace the canvas's.
void copyRuns(Canvas& canvas, const std::vector<PixelRun>& runs, const Image& outgoing,
              int outgoingTop);
// Both: the opaque `outgoing` onto the canvas wherever the wipe still shows it.
void drawRadialWipe(Canvas& canvas, const Image& outgoing, int outgoingTop, float progress);

} // namespace engine
