#pragma once
// A textured rectangle: a whole image file or a frame of a sprite sheet.

#include "engine/assets/SpriteFrameCache.h"
#include "engine/render/Canvas.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {

class Sprite : public Node {
public:
    static Sprite* create(); // empty, no texture
    static Sprite* create(const std::string& imageFile);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture* texture);

    virtual bool initWithFile(const std::string& imageFile);
    virtual bool initWithSpriteFrameName(const std::string& frameName);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithTexture(Texture* texture, PixelRect rect, const std::string& imageName);

    // Shows another frame; the content size follows the whole frame.
    void setSpriteFrame(SpriteFrame* frame);
    // The current texture, rectangle and trim as a frame (a new auto-released object).
    SpriteFrame* getSpriteFrame() const;
    Texture* getTexture() const { return texture_.get(); }
    // The texture pixels shown: a trimmed frame's visible box, placed in the whole frame by the
    // trim.
    PixelRect getTextureRect() const { return rect_; }
    FrameTrim getFrameTrim() const { return trim_; }
    // The alpha of the whole frame's pixel (x, y) (y down from its top): 0 outside the frame
    // and outside the trimmed box.
    uint8_t frameAlpha(int x, int y) const;
    // The file or frame name the sprite shows.
    const std::string& getImageName() const { return imageName_; }

    void draw(DrawContext& context, const Affine& world) override;
    // The frame's non-clear part, with the pixels the filter can smear it into.
    Rect drawnBounds() const override;
    // That part as a few bands, each cut to its own non-clear part.
    int drawnAreas(std::array<Rect, damage::kMostDrawnAreas>& out) const override;
    void describe(nlohmann::json& out) const override;

protected:
    Sprite();
    // Canvas pixels from the texture rectangle's own pixels, for a node-space box of `box`.
    static Affine canvasFromSource(const DrawContext& context, const Affine& world,
                                   float boxHeight);
    Modulate modulate() const;

    Ptr<Texture> texture_;
    PixelRect rect_;
    FrameTrim trim_;
    std::string imageName_;

private:
    void show(Texture* texture, PixelRect rect, FrameTrim trim, const std::string& imageName);
    // The whole frame as a rectangle of texture space (it may reach past the texture).
    PixelRect wholeRect() const;
    // The texture pixels of rect_ that may show, as a whole and in bands: found on first use
    // after the frame changes.
    void findShownPixels() const;
    void findShownPixelsIn(const Image& image) const;
    Rect nodeBox(PixelRect pixels) const;
    mutable PixelRect shown_;
    mutable std::array<PixelRect, damage::kMostDrawnAreas> shownBands_{};
    mutable int shownBandCount_ = 0;
    mutable bool shownKnown_ = false;
};

} // namespace engine
