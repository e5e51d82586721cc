#include "SpriteSheet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <vector>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>

namespace artgen {

namespace {

constexpr int kPadding = 2;       // transparent gap between frames, so filtering never bleeds
constexpr int kMaxTexture = 4096; // the largest texture we are willing to ship

} // namespace

bool packSpriteSheet(const std::map<std::string, StraightImage>& frames,
                     const std::string& textureName, SpriteSheet* sheet) {
    std::vector<const std::string*> names;
    std::vector<stbrp_rect> rects;
    long long area = 0;
    int widest = 0;
    for (const auto& [name, image] : frames) {
        stbrp_rect r{};
        r.id = int(names.size());
        r.w = image.width + kPadding;
        r.h = image.height + kPadding;
        area += (long long)r.w * r.h;
        widest = std::max(widest, r.w);
        names.push_back(&name);
        rects.push_back(r);
    }

    auto pack = [&](int width, int height, std::vector<stbrp_rect>* placed) {
        std::vector<stbrp_node> nodes(std::size_t(width) + 1);
        stbrp_context context;
        stbrp_init_target(&context, width, height, nodes.data(), int(nodes.size()));
        *placed = rects;
        return stbrp_pack_rects(&context, placed->data(), int(placed->size())) != 0;
    };

    // The texture (in steps of 64) that holds every frame; the map order and a fixed
    // packer make the result the same on every run.
    int bestWidth = 0, bestHeight = 0;
    std::vector<stbrp_rect> placed;
    for (int width = (widest + 63) / 64 * 64; width <= kMaxTexture; width += 64) {
        int height = std::max(64, int(area / width) / 64 * 64);
        while (height <= kMaxTexture && !pack(width, height, &placed))
            height += 64;
        if (height > kMaxTexture)
            continue;
        // Squarest first (the longest side decides what a device must support), then smallest.
        int side = std::max(width, height), bestSide = std::max(bestWidth, bestHeight);
        bool smaller = (long long)width * height < (long long)bestWidth * bestHeight;
        if (bestWidth == 0 || side < bestSide || (side == bestSide && smaller)) {
            bestWidth = width;
            bestHeight = height;
        }
    }
    if (bestWidth > 0 && pack(bestWidth, bestHeight, &placed)) {
        StraightImage& texture = sheet->texture;
        texture.width = bestWidth;
        texture.height = bestHeight;
        texture.rgba.assign(std::size_t(bestWidth) * bestHeight * 4, 0);
        nlohmann::json description;
        description["texture"] = textureName;
        description["frames"] = nlohmann::json::object();
        for (const stbrp_rect& r : placed) {
            const std::string& name = *names[std::size_t(r.id)];
            const StraightImage& image = frames.at(name);
            // Padding sits before each frame too, so no frame touches the texture's edge.
            int x = r.x + kPadding / 2, y = r.y + kPadding / 2;
            for (int row = 0; row < image.height; ++row)
                std::memcpy(&texture.rgba[(std::size_t(y + row) * bestWidth + x) * 4],
                            image.pixel(0, row), std::size_t(image.width) * 4);
            description["frames"][name]["rect"] = {x, y, image.width, image.height};
        }
        sheet->description = description.dump(2) + "\n";
        return true;
    }
    std::fprintf(stderr, "artgen: the sheet's frames do not fit a %d-pixel texture\n", kMaxTexture);
    return false;
}

} // namespace artgen
