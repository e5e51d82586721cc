#include "engine/render/Canvas.h"

#include "engine/render/raster/Coverage.h"
#include "engine/render/raster/PixelMath.h"
#include "engine/render/raster/PixelRows.h"
#include "engine/render/raster/RowKernels.h"

#include <algorithm>
#include <cstring>

namespace engine {

Canvas::Canvas(Image& target) : target_(target), frameHeight_(target.height) {
    resetClip();
}

Canvas::Canvas(Image& band, int top, int frameHeight)
    : target_(band), top_(top), frameHeight_(frameHeight) {
    resetClip();
}

void Canvas::resetClip() {
    // A malformed image (pixel buffer of the wrong size), or a band placed off its frame, gets
    // an empty clip: nothing is drawn.
    const bool wellFormed =
        !target_.empty() &&
        target_.pixels.size() == static_cast<std::size_t>(target_.width) * target_.height * 4 &&
        top_ >= 0 && top_ < frameHeight_;
    clip_ = wellFormed ? geometry::intersect({0, top_, target_.width, target_.height},
                                             {0, 0, target_.width, frameHeight_})
                       : PixelRect{};
}

void Canvas::setClip(PixelRect clip) {
    resetClip();
    clip_ = geometry::intersect(clip_, clip);
}

void Canvas::clearLazily(Color4B color) {
    if (recorded_)
        recorded_->push_back(
            {DrawCall::Kind::LazyClear, clip_, nullptr, nullptr, {}, {}, {}, {}, color, {}});
    finishClear();
    pendingClear_.area = clip_;
    pendingClear_.color = color;
    pendingClear_.pending = true;
    pendingClear_.rowsCleared.assign(static_cast<std::size_t>(clip_.height), 0);
    pendingClear_.rowsClearedCount = 0;
}

std::optional<Canvas::TakenClear> Canvas::takePendingClear() {
    if (!pendingClear_.pending)
        return std::nullopt;
    if (pendingClear_.rowsClearedCount > 0) { // begun by a draw: no longer one rectangle
        finishClear();
        return std::nullopt;
    }
    pendingClear_.pending = false;
    return TakenClear{pendingClear_.area, pendingClear_.color};
}

void Canvas::finishClear() {
    if (!pendingClear_.pending)
        return;
    pendingClear_.pending = false;
    if (pendingClear_.rowsClearedCount > 0) {
        // Draws cleared some rows: the others, whole rows as the draws did.
        const PixelRect area = pendingClear_.area;
        const uint32_t px = pixel::premultiply(pendingClear_.color);
        const CanvasRows rows = heldRows();
        for (int i = 0; i < area.height; ++i)
            if (!pendingClear_.rowsCleared[static_cast<std::size_t>(i)])
                pixel::fillRow(rows.row(area.y + i) + static_cast<std::size_t>(area.x) * 4,
                               area.width, px);
        return;
    }
    const PixelRect clip = clip_;
    clip_ = pendingClear_.area;
    std::vector<DrawCall>* recorded = recorded_;
    recorded_ = nullptr; // recorded as a lazy clear already
    clear(pendingClear_.color);
    recorded_ = recorded;
    clip_ = clip;
}

void Canvas::clearAround(PixelRect kept) {
    if (kept.empty())
        return;
    pendingClear_.pending = false;
    const PixelRect area = pendingClear_.area;
    const uint32_t px = pixel::premultiply(pendingClear_.color);
    const CanvasRows rows = heldRows();
    auto clearRect = [&](int x, int y, int width, int height) {
        if (width <= 0)
            return;
        for (int row = y; row < y + height; ++row)
            if (!pendingClear_.rowsCleared[static_cast<std::size_t>(row - area.y)])
                pixel::fillRow(rows.row(row) + static_cast<std::size_t>(x) * 4, width, px);
    };
    const int keptBottom = kept.y + kept.height, areaBottom = area.y + area.height;
    clearRect(area.x, area.y, area.width, kept.y - area.y);
    clearRect(area.x, kept.y, kept.x - area.x, kept.height);
    clearRect(kept.x + kept.width, kept.y, area.x + area.width - kept.x - kept.width, kept.height);
    clearRect(area.x, keptBottom, area.width, areaBottom - keptBottom);
}

void Canvas::clear(Color4B color) {
    finishClear();
    if (recorded_)
        recorded_->push_back(
            {DrawCall::Kind::Clear, clip_, nullptr, nullptr, {}, {}, {}, {}, color, {}});
    if (clip_.empty())
        return;
    // Each row written from registers: copying the first row would read as much as it writes.
    const uint32_t px = pixel::premultiply(color);
    const CanvasRows rows = heldRows();
    for (int y = clip_.y; y < clip_.y + clip_.height; ++y)
        pixel::fillRow(rows.row(y) + static_cast<std::size_t>(clip_.x) * 4, clip_.width, px);
}

void Canvas::fillRect(Size size, const Affine& canvasFromLocal, Color4B straightColor) {
    if (recorded_)
        recorded_->push_back({DrawCall::Kind::Fill,
                              clip_,
                              nullptr,
                              nullptr,
                              {},
                              canvasFromLocal,
                              {},
                              size,
                              straightColor,
                              {}});
    if (straightColor.a == 0) {
        finishClear();
        return;
    }
    auto cov = raster::Coverage::make(canvasFromLocal, {0, 0, size.width, size.height}, clip_);
    // An opaque fill overwrites the part of a pending clear's area it covers: only the rest is
    // cleared (a colour layer over most of the frame then writes each pixel once). One over all
    // of a clear not yet begun becomes the clear, still pending, for the draws to finish.
    if (pendingClear_.pending && cov && straightColor.a == 255 && cov->axisAligned()) {
        if (cov->coveredRect() == pendingClear_.area && pendingClear_.rowsClearedCount == 0) {
            pendingClear_.color = straightColor;
            return;
        }
        clearAround(geometry::intersect(cov->coveredRect(), pendingClear_.area));
    }
    finishClear();
    if (!cov)
        return;
    const uint32_t c = pixel::premultiply(straightColor);
    const CanvasRows rows = heldRows();
    auto fill = [&](int y, int begin, int end) {
        uint8_t* dst = rows.row(y) + static_cast<std::size_t>(begin) * 4;
        if (pixel::alphaOf(c) == 255)
            pixel::fillRow(dst, end - begin, c);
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
        if (cov->span(y, begin, end))
            fill(y, begin, end);
    }
}

} // namespace engine
