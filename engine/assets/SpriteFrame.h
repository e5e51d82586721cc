#pragma once
// A rectangle of a texture, in texture pixels with the origin at the top left: a whole frame, or
// the visible box of a frame cut from a larger, otherwise clear one.

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Canvas.h"
#include "engine/render/Texture.h"

#include <string>

namespace engine {

// Where a frame's texture rectangle sits in the whole frame: its offset there (pixels, y down)
// and the whole frame's size. Everything of the whole frame outside the rectangle is clear.
struct FrameTrim {
    int offsetX = 0, offsetY = 0;
    int width = 0, height = 0;
    bool operator==(const FrameTrim&) const = default;
};

class SpriteFrame : public Ref {
public:
    // Nothing (and a log line) without a texture or when the rectangle is empty or leaves it.
    static SpriteFrame* create(Texture* texture, PixelRect rect, std::string name);
    // A cut frame: also nothing when the rectangle does not lie inside the whole frame.
    static SpriteFrame* create(Texture* texture, PixelRect rect, FrameTrim trim, std::string name);

    Texture* texture() const { return texture_.get(); }
    // The texture pixels the frame holds.
    PixelRect rect() const { return rect_; }
    FrameTrim trim() const { return trim_; }
    const std::string& name() const { return name_; }
    // The whole frame's size.
    Size size() const {
        return {static_cast<float>(trim_.width), static_cast<float>(trim_.height)};
    }

private:
    SpriteFrame(Texture* texture, PixelRect rect, FrameTrim trim, std::string name)
        : texture_(texture), rect_(rect), trim_(trim), name_(std::move(name)) {}

    Ptr<Texture> texture_;
    PixelRect rect_;
    FrameTrim trim_;
    std::string name_;
};

// Whether the rectangle is non-empty and lies wholly inside the texture.
bool fitsTexture(PixelRect rect, const Texture& texture);
// Whether a rectangle of that size fits the whole frame at the trim's offset.
bool fitsTrim(PixelRect rect, FrameTrim trim);

} // namespace engine
