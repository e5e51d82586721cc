#pragma once
// A rectangle of a texture, in texture pixels with the origin at the top left.

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Canvas.h"
#include "engine/render/Texture.h"

#include <string>

namespace engine {

class SpriteFrame : public Ref {
public:
    // Nothing (and a log line) without a texture or when the rectangle is empty or leaves it.
    static SpriteFrame* create(Texture* texture, PixelRect rect, std::string name);

    Texture* texture() const { return texture_.get(); }
    PixelRect rect() const { return rect_; }
    const std::string& name() const { return name_; }
    Size size() const {
        return {static_cast<float>(rect_.width), static_cast<float>(rect_.height)};
    }

private:
    SpriteFrame(Texture* texture, PixelRect rect, std::string name)
        : texture_(texture), rect_(rect), name_(std::move(name)) {}

    Ptr<Texture> texture_;
    PixelRect rect_;
    std::string name_;
};

// Whether the rectangle is non-empty and lies wholly inside the texture.
bool fitsTexture(PixelRect rect, const Texture& texture);

} // namespace engine
