/*
 * Clears and fills rectangles in an Image's pixels, within a clip that starts as the whole image.
 * Both operations premultiply the straight colour once, then write it row by row. They depend on
 * clip_ staying inside the image, because fillRow checks no bounds.
 */
#include "engine/render/Canvas.h"

#include "engine/render/Coverage.h"
#include "engine/render/PixelMath.h"
#include "engine/render/PixelRows.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

void fillRow(uint8_t* dst, int count, uint32_t px) {
    for (int i = 0; i < count; ++i, dst += 4)
        pixel::store(dst, px);
}

} // namespace

Canvas::Canvas(Image& target) : target_(target) {
    resetClip();
}

void Canvas::resetClip() {
    // A malformed image (pixel buffer of the wrong size) gets an empty clip: nothing is drawn.
    bool wellFormed =
        !target_.empty() &&
        target_.pixels.size() == static_cast<std::size_t>(target_.width) * target_.height * 4;
    clip_ = wellFormed ? PixelRect{0, 0, target_.width, target_.height} : PixelRect{};
}

// Each call starts again from the whole image, so clips replace one another rather than narrow: on
// a 100x100 image, {0,0,10,10} followed by {5,5,20,20} leaves {5,5,20,20}.
void Canvas::setClip(PixelRect clip) {
    resetClip();
    clip_ = geometry::intersect(clip_, clip);
}

void Canvas::clear(Color4B color) {
    if (clip_.empty())
        return;
    const std::size_t offset = static_cast<std::size_t>(clip_.x) * 4, bytes = clip_.width * 4u;
    const uint8_t* first = target_.row(clip_.y) + offset;
    fillRow(target_.row(clip_.y) + offset, clip_.width, pixel::premultiply(color));
    // Starts one row down, as the first row is the copy source and memcpy must not overlap itself.
    for (int y = clip_.y + 1; y < clip_.y + clip_.height; ++y)
        std::memcpy(target_.row(y) + offset, first, bytes);
}

void Canvas::fillRect(Size size, const Affine& canvasFromLocal, Color4B straightColor) {
    if (straightColor.a == 0)
        return;
    auto cov = raster::Coverage::make(canvasFromLocal, {0, 0, size.width, size.height}, clip_);
    if (!cov)
        return;
    const uint32_t c = pixel::premultiply(straightColor);
    auto fill = [&](int y, int begin, int end) {
        uint8_t* dst = target_.row(y) + static_cast<std::size_t>(begin) * 4;
        // An opaque colour hides what lies beneath, so it is stored without reading the
        // destination.
        if (pixel::alphaOf(c) == 255)
            fillRow(dst, end - begin, c);
        else
            pixel::blendSolidRow(dst, end - begin, c);
    };
    if (cov->axisAligned()) { // colour layers: one rectangle, no per-row edges
        const PixelRect area = cov->coveredRect();
        for (int y = area.y; y < area.y + area.height; ++y)
            fill(y, area.x, area.x + area.width);
        return;
    }
    for (int y = cov->firstRow(); y < cov->endRow(); ++y) {
        int begin, end;
        // begin and end are uninitialised until span sets them, so they are used only when it
        // returns true.
        if (cov->span(y, begin, end))
            fill(y, begin, end);
    }
}

} // namespace engine
