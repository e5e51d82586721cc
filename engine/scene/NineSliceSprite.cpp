/*
 * Cuts a picture into a three by three grid of patches and draws them stretched to the node's
 * content size. slices() turns the stored cap insets into source edge widths, and bandLengths()
 * turns those into lengths on the node, one axis at a time. draw() and opaqueArea() both take
 * these two steps, so the opaque centre reported to the director is the centre that gets drawn.
 * The picture and its rectangle come from Sprite's init functions, which must succeed before the
 * insets are set.
 */
#include "engine/scene/NineSliceSprite.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

NineSliceSprite* NineSliceSprite::create(const std::string& imageFile, Rect capInsets) {
    return createAutoreleased(new NineSliceSprite, [&](NineSliceSprite& s) {
        if (!s.initWithFile(imageFile))
            return false;
        s.setCapInsets(capInsets);
        return true;
    });
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrameName(const std::string& frameName,
                                                            Rect capInsets) {
    return createAutoreleased(new NineSliceSprite, [&](NineSliceSprite& s) {
        if (!s.initWithSpriteFrameName(frameName))
            return false;
        s.setCapInsets(capInsets);
        return true;
    });
}

void NineSliceSprite::setCapInsets(Rect capInsets) {
    // Kept as given, so getCapInsets() returns the unclamped value; slices() clamps a rounded copy
    // at each use.
    capInsets_ = capInsets;
    Rect image{0, 0, static_cast<float>(rect_.width), static_cast<float>(rect_.height)};
    if (capInsets.minX() < 0 || capInsets.minY() < 0 || capInsets.size.width < 0 ||
        capInsets.size.height < 0 || capInsets.maxX() > image.maxX() ||
        capInsets.maxY() > image.maxY())
        logf("NineSliceSprite: cap insets (%g, %g, %g, %g) reach outside '%s' (%d x %d); clamped",
             capInsets.minX(), capInsets.minY(), capInsets.size.width, capInsets.size.height,
             imageName_.c_str(), rect_.width, rect_.height);
    markDirty();
}

Size NineSliceSprite::getOriginalSize() const {
    return {static_cast<float>(rect_.width), static_cast<float>(rect_.height)};
}

NineSliceSprite::Slices NineSliceSprite::slices() const {
    const int w = rect_.width, h = rect_.height;
    // Integer thirds leave the remainder to the centre: a width of 10 gives 3 left, 3 right and 4
    // in between.
    if (capInsets_ == Rect{})
        return {w / 3, w / 3, h / 3, h / 3};
    // Insets reaching outside the image are clamped to it, so the patches always tile it.
    auto px = [](float v) { return static_cast<int>(std::lround(v)); };
    // Each far edge is clamped from the near edge up, so no band gets a negative length. With w =
    // 30 and insets from x = 10 to 50, x0 is 10 and x1 becomes 30, which leaves a right band of 0.
    int x0 = std::clamp(px(capInsets_.minX()), 0, w);
    int x1 = std::clamp(px(capInsets_.maxX()), x0, w);
    int y0 = std::clamp(px(capInsets_.minY()), 0, h);
    int y1 = std::clamp(px(capInsets_.maxY()), y0, h);
    return {x0, w - x1, y0, h - y1};
}

namespace {

// Destination lengths of the three bands along one axis. The outer bands keep their source
// length; when the target is shorter than both together they shrink in proportion.
void bandLengths(int near, int far, int source, float target, float out[3]) {
    // With near 10, far 20 and source 50, a target of 100 gives 10, 70, 20. The test on fixed also
    // keeps the division below from meeting a zero.
    float fixed = static_cast<float>(near + far);
    if (target >= fixed || fixed <= 0) {
        out[0] = static_cast<float>(near);
        out[1] = source - fixed > 0 ? std::max(target - fixed, 0.0f) : 0.0f;
        out[2] = static_cast<float>(far);
        return;
    }
    // With near 10 and far 20, a target of 15 gives k = 0.5 and lengths 5, 0, 10: the centre
    // vanishes and the outer bands still fill the target exactly.
    float k = std::max(target, 0.0f) / fixed;
    out[0] = near * k;
    out[1] = 0;
    out[2] = far * k;
}

} // namespace

Rect NineSliceSprite::opaqueArea() const {
    // A packed picture would be restored just to look (it is, by its first draw).
    if (!texture_ || texture_->packed() || rect_.empty() || getOpacity() != 255)
        return {};
    Size size = getContentSize();
    Slices s = slices();
    const int centreW = rect_.width - s.left - s.right, centreH = rect_.height - s.top - s.bottom;
    if (size.width <= 0 || size.height <= 0 || centreW <= 0 || centreH <= 0)
        return {};
    float dstW[3], dstH[3];
    bandLengths(s.left, s.right, rect_.width, size.width, dstW);
    bandLengths(s.top, s.bottom, rect_.height, size.height, dstH);
    // At this size the outer bands take up the whole length of an axis, so no centre is drawn that
    // could cover anything.
    if (dstW[1] <= 0 || dstH[1] <= 0)
        return {};
    const Image& image = texture_->image();
    // The centre in the texture's own pixels, since rect_ may be just a part of a larger image. It
    // is checked against the image before any row is read.
    const PixelRect centre{rect_.x + s.left, rect_.y + s.top, centreW, centreH};
    if (centre.x < 0 || centre.y < 0 || centre.x + centre.width > image.width ||
        centre.y + centre.height > image.height)
        return {};
    // A single pixel with alpha below 255 rules out the whole centre, because the director may
    // leave out what lies beneath it.
    for (int y = centre.y; y < centre.y + centre.height; ++y) {
        const uint8_t* row = image.row(y) + static_cast<std::size_t>(centre.x) * 4;
        for (int x = 0; x < centre.width; ++x)
            if (row[x * 4 + 3] != 255)
                return {};
    }
    // Where draw puts the centre: rows are taken from the top down.
    return {dstW[0], size.height - dstH[0] - dstH[1], dstW[1], dstH[1]};
}

void NineSliceSprite::draw(DrawContext& context, const Affine& world) {
    if (!texture_ || rect_.empty() || getOpacity() == 0)
        return;
    Size size = getContentSize();
    if (size.width <= 0 || size.height <= 0)
        return;
    Slices s = slices();
    const int srcW[3] = {s.left, rect_.width - s.left - s.right, s.right};
    const int srcH[3] = {s.top, rect_.height - s.top - s.bottom, s.bottom};
    float dstW[3], dstH[3];
    bandLengths(s.left, s.right, rect_.width, size.width, dstW);
    bandLengths(s.top, s.bottom, rect_.height, size.height, dstH);

    const Affine canvasFromNode = context.canvasFromDesign * world;
    const Modulate mod = modulate();
    int srcY = rect_.y;
    float top = size.height; // node space runs up, rows are taken from the top down
    for (int row = 0; row < 3; ++row) {
        int srcX = rect_.x;
        float left = 0;
        for (int col = 0; col < 3; ++col) {
            if (srcW[col] > 0 && srcH[row] > 0 && dstW[col] > 0 && dstH[row] > 0) {
                // Maps a patch's source corner (0, 0) to (left, top) and flips y, as source rows
                // run down. With srcH 10, dstH 20 and top 100, source row 10 lands at 80.
                Affine nodeFromSource{dstW[col] / srcW[col],  0,    0,
                                      -dstH[row] / srcH[row], left, top};
                context.canvas.drawImage(*texture_, {srcX, srcY, srcW[col], srcH[row]},
                                         canvasFromNode * nodeFromSource, mod);
            }
            // The source and node positions advance even past a patch that was skipped, or the
            // later patches would be out of place.
            srcX += srcW[col];
            left += dstW[col];
        }
        srcY += srcH[row];
        top -= dstH[row];
    }
}

} // namespace engine
