#include "engine/render/Canvas.h"

#include "engine/render/Coverage.h"
#include "engine/render/PixelMath.h"
#include "engine/render/PixelRows.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

PixelRect intersect(PixelRect a, PixelRect b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min<int64_t>(int64_t(a.x) + a.width, int64_t(b.x) + b.width);
    int y1 = std::min<int64_t>(int64_t(a.y) + a.height, int64_t(b.y) + b.height);
    if (x1 <= x0 || y1 <= y0)
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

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

void Canvas::setClip(PixelRect clip) {
    resetClip();
    clip_ = intersect(clip_, clip);
}

void Canvas::clear(Color4B color) {
    if (clip_.empty())
        return;
    const std::size_t offset = static_cast<std::size_t>(clip_.x) * 4, bytes = clip_.width * 4u;
    const uint8_t* first = target_.row(clip_.y) + offset;
    fillRow(target_.row(clip_.y) + offset, clip_.width, pixel::premultiply(color));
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
    for (int y = cov->firstRow(); y < cov->endRow(); ++y) {
        int begin, end;
        if (!cov->span(y, begin, end))
            continue;
        uint8_t* dst = target_.row(y) + static_cast<std::size_t>(begin) * 4;
        if (pixel::alphaOf(c) == 255)
            fillRow(dst, end - begin, c);
        else
            pixel::blendSolidRow(dst, end - begin, c);
    }
}

} // namespace engine
