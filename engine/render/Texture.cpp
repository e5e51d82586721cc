#include "engine/render/Texture.h"

#include "engine/render/AlphaTiles.h"

namespace engine {

Texture::Texture(Image image, std::string path) : image_(std::move(image)), path_(std::move(path)) {
    raster::trackUnchangingImage(image_);
}

Texture::~Texture() {
    raster::forgetUnchangingImage(image_);
}

} // namespace engine
