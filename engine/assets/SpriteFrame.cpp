#include "engine/assets/SpriteFrame.h"

#include "engine/core/Log.h"

namespace engine {

bool fitsTexture(PixelRect rect, const Texture& texture) {
    // Compared by subtraction, so huge values cannot overflow.
    return !rect.empty() && rect.x >= 0 && rect.y >= 0 && rect.width <= texture.width() - rect.x &&
           rect.height <= texture.height() - rect.y;
}

SpriteFrame* SpriteFrame::create(Texture* texture, PixelRect rect, std::string name) {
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
    auto* frame = new SpriteFrame(texture, rect, std::move(name));
    frame->autorelease();
    return frame;
}

} // namespace engine
