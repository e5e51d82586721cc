#pragma once
// A decoded image shared by sprites. One texture pixel is one design unit.

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Image.h"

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

    const Image& image() const { return image_; }
    const std::string& path() const { return path_; }
    int width() const { return image_.width; }
    int height() const { return image_.height; }
    Size size() const {
        return {static_cast<float>(image_.width), static_cast<float>(image_.height)};
    }

    // Which parts of the image are clear or of one colour, kept per square tile of this side;
    // pictures packed into one texture draw fastest when each starts on a tile.
    static constexpr int kTileSide = 8;
    // Which parts of the image are clear, for draws to skip; null for a malformed image.
    const raster::AlphaTiles* alphaTiles() const { return alphaTiles_.get(); }

    ~Texture() override;

private:
    // The image never changes after this, which lets draws keep facts about it (see AlphaTiles).
    Texture(Image image, std::string path);
    Image image_;
    std::string path_;
    std::unique_ptr<raster::AlphaTiles> alphaTiles_; // reads image_, so declared after it
};

} // namespace engine
