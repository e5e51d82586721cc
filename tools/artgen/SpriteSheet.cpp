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

constexpr int kPadding = 2; // transparent gap between frames, so filtering never bleeds
// Each frame's kept box is placed where its whole frame would start on a tile of the engine's
// textures (8 pixels), as it does in a picture of its own: draws then find the same clear and
// flat tiles (turned pieces draw much faster on flat ones). A box may move by up to kAlign - 1.
constexpr int kAlign = 8;
constexpr int kMaxTexture = 4096; // the largest texture we are willing to ship

struct Box {
    int x, y, width, height;
};

// The smallest box holding every pixel that is not clear; a 1 x 1 box for a wholly clear image.
Box visibleBox(const StraightImage& image) {
    int left = image.width, top = image.height, right = -1, bottom = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.pixel(x, y)[3] != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return {0, 0, 1, 1};
    return {left, top, right - left + 1, bottom - top + 1};
}

} // namespace

bool packSpriteSheet(const std::map<std::string, StraightImage>& frames,
                     const std::string& textureName, SpriteSheet* sheet) {
    std::vector<const std::string*> names;
    std::vector<Box> boxes;
    std::vector<stbrp_rect> rects;
    long long area = 0;
    int widest = 0;
    for (const auto& [name, image] : frames) {
        Box box = visibleBox(image);
        stbrp_rect r{};
        r.id = int(names.size());
        r.w = box.width + kPadding + kAlign - 1;
        r.h = box.height + kPadding + kAlign - 1;
        area += (long long)r.w * r.h;
        widest = std::max(widest, r.w);
        names.push_back(&name);
        boxes.push_back(box);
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
            const Box& box = boxes[std::size_t(r.id)];
            // Padding sits before each frame too, so no frame touches the texture's edge.
            auto aligned = [](int from, int offset) {
                return from + ((offset - from) % kAlign + kAlign) % kAlign;
            };
            int x = aligned(r.x + kPadding / 2, box.x), y = aligned(r.y + kPadding / 2, box.y);
            for (int row = 0; row < box.height; ++row)
                std::memcpy(&texture.rgba[(std::size_t(y + row) * bestWidth + x) * 4],
                            image.pixel(box.x, box.y + row), std::size_t(box.width) * 4);
            nlohmann::json& entry = description["frames"][name];
            entry["rect"] = {x, y, box.width, box.height};
            entry["sourceSize"] = {image.width, image.height};
            entry["offset"] = {box.x, box.y};
        }
        sheet->description = description.dump(2) + "\n";
        return true;
    }
    std::fprintf(stderr, "artgen: the sheet's frames do not fit a %d-pixel texture\n", kMaxTexture);
    return false;
}

} // namespace artgen
