/*
 * Serves palette colours and their names by an index that wraps round, and converts colours to
 * tint bytes.
 */
#include "GamePalette.h"

namespace {
constexpr engine::Color4F kPalette[kPaletteSize] = {
    {0.981f, 0.353f, 0.353f, 1.0f}, // red
    {0.283f, 0.941f, 0.612f, 1.0f}, // green
    {0.196f, 0.773f, 0.981f, 1.0f}, // blue
    {0.981f, 0.953f, 0.137f, 1.0f}, // yellow
    {0.698f, 0.333f, 0.981f, 1.0f}, // purple
};

// Must keep the order of kPalette, since both are read with the same index.
constexpr const char* kNames[kPaletteSize] = {"red", "green", "blue", "yellow", "purple"};

int paletteIndex(int index) {
    // The remainder keeps the sign of index: -1 gives -1, then 4, purple.
    int i = index % kPaletteSize;
    return i < 0 ? i + kPaletteSize : i;
}

uint8_t toByte(float component) {
    // Truncates: 0.698 gives 177.99 and so 177, not 178. Components must lie in 0..1.
    return static_cast<uint8_t>(component * 255.0f);
}
} // namespace

engine::Color4F rand_game_color(int index) {
    return kPalette[paletteIndex(index)];
}

const char* game_color_name(int index) {
    return kNames[paletteIndex(index)];
}

engine::Color3B tint_bytes(const engine::Color4F& color) {
    return {toByte(color.r), toByte(color.g), toByte(color.b)};
}
