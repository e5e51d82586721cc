/*
 * Builds sprite frames, refusing rectangles that do not fit. Both create overloads end in the same
 * checks: a texture is present, the rectangle lies inside it, and the rectangle fits the whole
 * frame at its offset.
 */
#include "engine/assets/SpriteFrame.h"

#include "engine/core/Log.h"

namespace engine {

// The sign tests must run before the subtractions, which a very negative x or y could overflow.
// For x 90 and width 20 in a texture 100 wide, 20 exceeds the 10 left, so it is refused.
bool fitsTexture(PixelRect rect, const Texture& texture) {
    // Compared by subtraction, so huge values cannot overflow.
    return !rect.empty() && rect.x >= 0 && rect.y >= 0 && rect.width <= texture.width() - rect.x &&
           rect.height <= texture.height() - rect.y;
}

bool fitsTrim(PixelRect rect, FrameTrim trim) {
    return !rect.empty() && trim.offsetX >= 0 && trim.offsetY >= 0 &&
           rect.width <= trim.width - trim.offsetX && rect.height <= trim.height - trim.offsetY;
}

// An uncut frame is its own whole frame, with zero offset and equal size.
SpriteFrame* SpriteFrame::create(Texture* texture, PixelRect rect, std::string name) {
    return create(texture, rect, {0, 0, rect.width, rect.height}, std::move(name));
}

SpriteFrame* SpriteFrame::create(Texture* texture, PixelRect rect, FrameTrim trim,
                                 std::string name) {
    if (!texture) {
        logf("sprite frame '%s': no texture", name.c_str());
        return nullptr;
    }
    if (!fitsTexture(rect, *texture)) {
        logf("sprite frame '%s': rectangle (%d, %d, %d, %d) is empty or outside its %dx%d texture",
             name.c_str(), rect.x, rect.y, rect.width, rect.height, texture->width(),
             texture->height());
        return nullptr;
    }
    if (!fitsTrim(rect, trim)) {
        logf("sprite frame '%s': a %dx%d rectangle at (%d, %d) leaves its %dx%d whole frame",
             name.c_str(), rect.width, rect.height, trim.offsetX, trim.offsetY, trim.width,
             trim.height);
        return nullptr;
    }
    // The constructor checks nothing itself, so this must stay below the tests above.
    auto* frame = new SpriteFrame(texture, rect, trim, std::move(name));
    frame->autorelease();
    return frame;
}

} // namespace engine
