#include "engine/render/Texture.h"

#include "engine/core/Log.h"
#include "engine/render/tiles/AlphaTiles.h"

// The tile code owns the tile's size; the texture only tells it to those who place pictures.
static_assert(engine::Texture::kTileSide == engine::raster::AlphaTiles::kSize);

namespace engine {

Texture::Texture(Image image, std::string path)
    : image_(std::move(image)), path_(std::move(path)),
      alphaTiles_(raster::AlphaTiles::forImage(image_)) {}

Texture::Texture(PackedImage packed, std::string path)
    : packed_(std::move(packed)), path_(std::move(path)) {
    if (packed_.width <= 0 || packed_.height <= 0)
        return; // an empty texture, as one made from an empty image
    image_.width = packed_.width;
    image_.height = packed_.height;
    packedNow_ = true;
    alphaTiles_ = std::make_unique<raster::AlphaTiles>(image_); // examines tiles only when drawn
}

Texture::~Texture() = default;

void Texture::unpack() const {
    packedNow_ = false;
    if (unpackImage(packed_, image_.pixels))
        return;
    // Only a fault of the packer gets here: an empty texture then, never stray bytes.
    logf("texture: cannot restore the pixels of '%s'", path_.c_str());
    image_ = Image();
    alphaTiles_.reset();
}

void Texture::pack() {
    if (packedNow_ || !alphaTiles_)
        return; // already packed, or malformed (nothing worth keeping)
    if (packed_.bytes.empty())
        packed_ = packImage(image_);
    if (packed_.width != image_.width || packed_.height != image_.height)
        return;
    image_.pixels.clear();
    image_.pixels.shrink_to_fit();
    packedNow_ = true;
}

bool Texture::readRows(const std::function<void(int y, const uint8_t* row)>& take) const {
    if (packedNow_)
        return unpackRows(packed_, take);
    if (image_.pixels.size() != static_cast<std::size_t>(image_.width) * image_.height * 4)
        return false; // malformed: no rows to hand
    for (int y = 0; y < image_.height; ++y)
        take(y, image_.row(y));
    return true;
}

std::size_t Texture::heldBytes() const {
    return packed_.bytes.capacity() + image_.pixels.capacity();
}

} // namespace engine
