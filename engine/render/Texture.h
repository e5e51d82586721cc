#pragma once
// A decoded image shared by sprites. One texture pixel is one design unit.
//
// A texture nothing draws may hold its pixels packed (PackedImage, a small fraction of their
// size): they are restored the first time they are read, at memory speed and to the same bytes,
// so everything that reads a texture sees one unchanging image.

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/PackedImage.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

namespace raster {
class AlphaTiles;
}

class Texture : public Ref {
public:
    static Texture* create(Image image, std::string path = {}) {
        auto* texture = new Texture(std::move(image), std::move(path));
        texture->autorelease();
        return texture;
    }
    // Pixels kept packed until first read.
    static Texture* create(PackedImage packed, std::string path = {}) {
        auto* texture = new Texture(std::move(packed), std::move(path));
        texture->autorelease();
        return texture;
    }

    // Restores packed pixels first. Main thread; a reference must not be kept past a pack().
    const Image& image() const {
        if (packedNow_)
            unpack();
        return image_;
    }
    // Hands each row of the image to `take`, top first (width * 4 bytes, valid during the call),
    // without restoring packed pixels whole: they are restored a row at a time, for a reader
    // that wants each row once (cutting a sheet into its frames). False when packed pixels
    // cannot be restored; some rows may have been handed over by then.
    bool readRows(const std::function<void(int y, const uint8_t* row)>& take) const;
    const std::string& path() const { return path_; }
    int width() const { return image_.width; }
    int height() const { return image_.height; }
    Size size() const {
        return {static_cast<float>(image_.width), static_cast<float>(image_.height)};
    }

    // Whether the pixels are held packed at the moment.
    bool packed() const { return packedNow_; }
    // Frees the pixels, keeping (or, the first time, making) their packed form; the next read
    // restores them. For a texture that nothing draws or reads now: main thread.
    void pack();
    // Bytes held for the pixels now: their packed form, and the pixels unless packed.
    std::size_t heldBytes() const;
    // For a large picture that a screen shows among others like it and seldom redraws: its pixels
    // are packed again at the end of each read (endRead), so that such pictures are never all
    // restored at once. Each read then pays a restore (0.3 ms for a 960 x 640 picture).
    void setPackedBetweenReads(bool packed) { packedBetweenReads_ = packed; }
    // Ends a read of image() by a node: packs the pixels again when so set.
    void endRead() {
        if (packedBetweenReads_)
            pack();
    }

    // Which parts of the image are clear or of one colour, kept per square tile of this side
    // (the tile code's, render/tiles/AlphaTiles.h).
    static constexpr int kTileSide = 8;
    // Which parts of the image are clear, for draws to skip; null for a malformed image. Its
    // facts hold across packing: a restored image has the same bytes.
    const raster::AlphaTiles* alphaTiles() const { return alphaTiles_.get(); }

    ~Texture() override;

private:
    // The image never changes after this, which lets draws keep facts about it (see AlphaTiles).
    Texture(Image image, std::string path);
    Texture(PackedImage packed, std::string path);
    void unpack() const;

    mutable Image image_; // its size is kept while the pixels are packed
    PackedImage packed_;  // empty until first packed, then kept for the next pack()
    mutable bool packedNow_ = false;
    bool packedBetweenReads_ = false;
    std::string path_;
    mutable std::unique_ptr<raster::AlphaTiles> alphaTiles_; // reads image_, so declared after it
};

} // namespace engine
