/*
 * Builds a texture from decoded pixels, deriving its alpha tiles from the stored image.
 */
#include "engine/render/Texture.h"

#include "engine/render/detail/AlphaTiles.h"

namespace engine {

Texture::Texture(Image image, std::string path)
    : image_(std::move(image)), path_(std::move(path)),
      alphaTiles_(raster::AlphaTiles::forImage(image_)) {}

Texture::~Texture() = default;

} // namespace engine
