/*
 * Shows a rectangle of a texture as a node, including frames whose clear margins were trimmed off.
 * Every way of setting the image ends in show(), which stores texture, rectangle and trim and
 * sizes the node to the untrimmed frame. Drawing maps source pixels to the canvas with y flipped.
 * For change tracking, the visible pixels are searched on first demand and the boxes cached until
 * the next show().
 */
#include "engine/scene/Sprite.h"

#include "engine/core/Log.h"
#include "engine/scene/Stage.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

// The range is half-open, x0 to x1 - 1, and is not checked here: the caller clips it to the image.
// Byte 3 of each four-byte pixel is alpha.
bool rowClear(const Image& image, int y, int x0, int x1) {
    const uint8_t* p = image.row(y);
    for (int x = x0; x < x1; ++x)
        if (p[x * 4 + 3] != 0)
            return false;
    return true;
}

bool columnClear(const Image& image, int x, int y0, int y1) {
    for (int y = y0; y < y1; ++y)
        if (image.row(y)[x * 4 + 3] != 0)
            return false;
    return true;
}

// The smallest box of `rect` holding every pixel of non-zero alpha; empty when all are clear.
PixelRect nonClearBox(const Image& image, PixelRect rect) {
    rect = geometry::intersect(rect, {0, 0, image.width, image.height});
    // The scans index the buffer directly, so one that does not hold exactly four bytes per pixel
    // is treated as having nothing visible.
    if (rect.empty() || image.pixels.size() != static_cast<std::size_t>(image.width) *
                                                   static_cast<std::size_t>(image.height) * 4)
        return {};
    int x0 = rect.x, x1 = rect.x + rect.width, y0 = rect.y, y1 = rect.y + rect.height;
    while (y0 < y1 && rowClear(image, y0, x0, x1))
        ++y0;
    if (y0 == y1)
        return {};
    // From here no loop needs a bounds test: row y0 holds a visible pixel, which stops the row
    // scan and both column scans.
    while (rowClear(image, y1 - 1, x0, x1))
        --y1;
    while (columnClear(image, x0, y0, y1))
        ++x0;
    while (columnClear(image, x1 - 1, y0, y1))
        --x1;
    return {x0, y0, x1 - x0, y1 - y0};
}

// Clear pixels this near a visible one can still be drawn into: a bilinear footprint spans two
// source pixels, and edge coverage reaches about one more.
constexpr int kFilterReach = 2;

} // namespace

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

Sprite* Sprite::create() {
    return createAutoreleased(new Sprite, [](Sprite& s) { return s.init(); });
}

Sprite* Sprite::create(const std::string& imageFile) {
    return createAutoreleased(new Sprite, [&](Sprite& s) { return s.initWithFile(imageFile); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return createAutoreleased(new Sprite,
                              [&](Sprite& s) { return s.initWithSpriteFrameName(frameName); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return createAutoreleased(new Sprite, [&](Sprite& s) { return s.initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    return createAutoreleased(new Sprite, [&](Sprite& s) {
        // A null texture fails the init before its size is read.
        return texture && s.initWithTexture(texture, {0, 0, texture->width(), texture->height()},
                                            texture->path());
    });
}

bool Sprite::initWithFile(const std::string& imageFile) {
    Texture* texture = Stage::current().textures().addImage(imageFile);
    if (!texture) {
        logf("Sprite: cannot show image '%s'", imageFile.c_str());
        return false;
    }
    return initWithTexture(texture, {0, 0, texture->width(), texture->height()}, imageFile);
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = Stage::current().spriteFrames().find(frameName);
    if (!frame) {
        logf("Sprite: no sprite frame named '%s'", frameName.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->texture())
        return false;
    if (!Node::init())
        return false;
    show(frame->texture(), frame->rect(), frame->trim(), frame->name());
    return true;
}

bool Sprite::initWithTexture(Texture* texture, PixelRect rect, const std::string& imageName) {
    if (!Node::init())
        return false;
    show(texture, rect, {0, 0, rect.width, rect.height}, imageName);
    return true;
}

// The content size comes from the trim, not from the rectangle, so a trimmed frame lays out
// exactly like its untrimmed original.
void Sprite::show(Texture* texture, PixelRect rect, FrameTrim trim, const std::string& imageName) {
    texture_ = texture;
    rect_ = rect;
    trim_ = trim;
    imageName_ = imageName;
    // The cached boxes describe the previous pixels; without this reset drawnBounds() and
    // drawnAreas() would go on reporting them.
    shownKnown_ = false;
    setContentSize({static_cast<float>(trim.width), static_cast<float>(trim.height)});
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (frame)
        show(frame->texture(), frame->rect(), frame->trim(), frame->name());
}

SpriteFrame* Sprite::getSpriteFrame() const {
    return SpriteFrame::create(texture_.get(), rect_, trim_, imageName_);
}

// The untrimmed frame in texture coordinates. A 20x10 rectangle at (100, 50) with offset (4, 6) in
// a 32x32 frame gives (96, 44, 32, 32). Outside the rectangle this area may cover unrelated
// texture pixels, so it serves for geometry, not for reading.
PixelRect Sprite::wholeRect() const {
    return {rect_.x - trim_.offsetX, rect_.y - trim_.offsetY, trim_.width, trim_.height};
}

// Takes x and y from the top-left of the untrimmed frame, y down. Trimmed margins and points
// outside the frame or the image count as clear.
uint8_t Sprite::frameAlpha(int x, int y) const {
    if (!texture_)
        return 0;
    const int tx = x - trim_.offsetX, ty = y - trim_.offsetY;
    if (tx < 0 || ty < 0 || tx >= rect_.width || ty >= rect_.height)
        return 0;
    const Image& image = texture_->image();
    const int ix = rect_.x + tx, iy = rect_.y + ty;
    const uint8_t alpha =
        ix < 0 || iy < 0 || ix >= image.width || iy >= image.height ? 0 : image.row(iy)[ix * 4 + 3];
    texture_->endRead();
    return alpha;
}

// With a box height of 32, source row 0 lands at node y 32 and source row 32 at node y 0.
Affine Sprite::canvasFromSource(const DrawContext& context, const Affine& world, float boxHeight) {
    // Source pixels run down from the top; node space runs up from the bottom.
    return context.canvasFromDesign * world * Affine{1, 0, 0, -1, 0, boxHeight};
}

Modulate Sprite::modulate() const {
    Color3B c = getColor();
    return {c.r, c.g, c.b, getOpacity()};
}

void Sprite::draw(DrawContext& context, const Affine& world) {
    if (!texture_ || rect_.empty() || getOpacity() == 0)
        return;
    // The untrimmed height is used in both branches below, so a trimmed part keeps its place
    // within the frame.
    const Affine m = canvasFromSource(context, world, static_cast<float>(trim_.height));
    if (trim_ == FrameTrim{0, 0, rect_.width, rect_.height})
        context.canvas.drawImage(*texture_, rect_, m, modulate());
    else
        context.canvas.drawImagePart(*texture_, wholeRect(),
                                     {trim_.offsetX, trim_.offsetY, rect_.width, rect_.height}, m,
                                     modulate());
    texture_->endRead();
}

void Sprite::findShownPixels() const {
    if (shownKnown_)
        return;
    // Set before the early return, so that an empty result is cached too and the pixels are not
    // searched again on every query.
    shownKnown_ = true;
    shown_ = {};
    shownBandCount_ = 0;
    if (!texture_ || rect_.empty())
        return;
    findShownPixelsIn(texture_->image());
    texture_->endRead();
}

// Fills one box around all visible pixels and up to damage::kMostDrawnAreas tighter ones. The
// caller must have reset the boxes and the count, since finding nothing leaves them untouched.
void Sprite::findShownPixelsIn(const Image& image) const {
    PixelRect box = nonClearBox(image, rect_);
    if (box.empty())
        return;
    // Grown within the whole frame: a trimmed frame's clear margin is drawn into as the whole
    // frame's would be.
    const PixelRect whole = wholeRect();
    auto grown = [&](PixelRect r) {
        return geometry::intersect({r.x - kFilterReach, r.y - kFilterReach,
                                    r.width + 2 * kFilterReach, r.height + 2 * kFilterReach},
                                   whole);
    };
    shown_ = grown(box);
    // Bands across the longer side: a turned shape's box is then a few smaller boxes.
    bool across = box.width >= box.height;
    int length = across ? box.width : box.height;
    for (int i = 0; i < damage::kMostDrawnAreas; ++i) {
        // Each band ends where the next begins, so integer division leaves no gap or overlap. A
        // length shorter than the number of bands makes some of them empty, and those are skipped.
        int from = length * i / damage::kMostDrawnAreas;
        int to = length * (i + 1) / damage::kMostDrawnAreas;
        if (from == to)
            continue;
        PixelRect band = across ? PixelRect{box.x + from, box.y, to - from, box.height}
                                : PixelRect{box.x, box.y + from, box.width, to - from};
        // Shrinking each band to its own visible pixels is what makes the areas tighter than the
        // single box. Growing them afterwards can make neighbours overlap.
        PixelRect part = nonClearBox(image, band);
        if (!part.empty())
            shownBands_[shownBandCount_++] = grown(part);
    }
}

// In a 32x32 frame at (96, 44), pixels (100, 50, 20, 10) become x 4 and y 44 + 32 - 60 = 16, with
// the size unchanged.
Rect Sprite::nodeBox(PixelRect pixels) const {
    // Source rows run down from the top of the whole frame, node space up from the bottom.
    const PixelRect whole = wholeRect();
    return {static_cast<float>(pixels.x - whole.x),
            static_cast<float>(whole.y + whole.height - (pixels.y + pixels.height)),
            static_cast<float>(pixels.width), static_cast<float>(pixels.height)};
}

Rect Sprite::drawnBounds() const {
    findShownPixels();
    return shown_.empty() ? Rect{} : nodeBox(shown_);
}

int Sprite::drawnAreas(std::array<Rect, damage::kMostDrawnAreas>& out) const {
    findShownPixels();
    for (int i = 0; i < shownBandCount_; ++i)
        out[i] = nodeBox(shownBands_[i]);
    // Entries of `out` from this count on are left unwritten; a fully clear image returns 0.
    return shownBandCount_;
}

void Sprite::describe(nlohmann::json& out) const {
    Node::describe(out);
    out["image"] = imageName_;
}

} // namespace engine
