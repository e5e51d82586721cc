#include "engine/scene/Sprite.h"

#include "engine/assets/TextureCache.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

namespace engine {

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
        return texture && s.initWithTexture(texture, {0, 0, texture->width(), texture->height()},
                                            texture->path());
    });
}

bool Sprite::init() {
    return Node::init();
}

bool Sprite::initWithFile(const std::string& imageFile) {
    Texture* texture = TextureCache::instance().addImage(imageFile);
    if (!texture) {
        logf("Sprite: cannot show image '%s'", imageFile.c_str());
        return false;
    }
    return initWithTexture(texture, {0, 0, texture->width(), texture->height()}, imageFile);
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::instance().find(frameName);
    if (!frame) {
        logf("Sprite: no sprite frame named '%s'", frameName.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->texture())
        return false;
    return initWithTexture(frame->texture(), frame->rect(), frame->name());
}

bool Sprite::initWithTexture(Texture* texture, PixelRect rect, const std::string& imageName) {
    if (!Node::init())
        return false;
    texture_ = texture;
    rect_ = rect;
    imageName_ = imageName;
    setContentSize({static_cast<float>(rect.width), static_cast<float>(rect.height)});
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame)
        return;
    texture_ = frame->texture();
    rect_ = frame->rect();
    imageName_ = frame->name();
    setContentSize({static_cast<float>(rect_.width), static_cast<float>(rect_.height)});
}

SpriteFrame* Sprite::getSpriteFrame() const {
    return SpriteFrame::create(texture_.get(), rect_, imageName_);
}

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
    context.canvas.drawImage(*texture_, rect_,
                             canvasFromSource(context, world, static_cast<float>(rect_.height)),
                             modulate());
}

void Sprite::describe(nlohmann::json& out) const {
    Node::describe(out);
    out["image"] = imageName_;
}

} // namespace engine
