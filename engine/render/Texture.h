#pragma once
// A decoded image shared by sprites. One texture pixel is one design unit.

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Image.h"

#include <string>

namespace engine {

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

private:
    Texture(Image image, std::string path) : image_(std::move(image)), path_(std::move(path)) {}
    Image image_;
    std::string path_;
};

} // namespace engine
