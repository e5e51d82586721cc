#pragma once
// Which 8 x 8 tiles of an image hold any pixel with non-zero alpha, so that draws can skip the
// clear parts of a sprite without reading them. A pixel with alpha 0 adds nothing to a draw (a
// bilinear mix of four of them has alpha 0 too), so skipping it never changes a byte. Tiles
// whose pixels are all one value are known too: a bilinear mix of equal pixels is that pixel
// exactly, so a draw fills what lands on them with one colour instead of filtering.
//
// Only images that can no longer change get a map: a texture owns one for its image and hands it
// to the draw. Any other image (a render target's, a label's) is drawn without one. A map is used
// by one thread at a time (textures are drawn on the main thread), so it takes no locks.

#include "engine/render/Image.h"
#include "engine/render/raster/Sampling.h"

#include <memory>
#include <vector>

namespace engine::raster {

struct WindowTiles;
class KnownFootprints;

class AlphaTiles {
public:
    static constexpr int kShift = 3;
    static constexpr int kSize = 1 << kShift;

    // `image` must be well formed and outlive the map, unchanged.
    explicit AlphaTiles(const Image& image);
    // A map for `image`, or nothing when its pixel buffer does not match its size.
    static std::unique_ptr<AlphaTiles> forImage(const Image& image);

    const Image& image() const { return image_; }

    // Whether the tile holds a pixel with non-zero alpha; examined the first time it is asked.
    bool tileVisible(int tileX, int tileY) const;
    // Whether every pixel of the tile (all within the image) is `value`; a clear tile is not.
    bool tileFlat(int tileX, int tileY, uint32_t& value) const;
    // tileVisible of `count` tiles along tile row tileY from tileX, as 1 or 0 into `out`.
    void visibleRow(int tileX, int tileY, int count, uint8_t* out) const;
    // The tiles under a window of the image: built the first time, then kept, a few windows
    // per image (a sprite draws the same frame every frame).
    std::shared_ptr<const WindowTiles> windowTiles(const pixel::Window& window) const;

private:
    uint8_t state(int tileX, int tileY) const;
    uint8_t scan(int tileX, int tileY) const;

    const Image& image_;
    int columns_, rows_;
    mutable std::vector<uint8_t> states_;  // 0 not yet examined, 1 clear, 2 visible, 3 flat
    mutable std::vector<uint32_t> values_; // a flat tile's pixel
    struct KeptWindow {
        int x0, y0, x1, y1;
        std::shared_ptr<const WindowTiles> tiles;
    };
    mutable std::vector<KeptWindow> windows_; // oldest first
};

// The tiles under one draw's source window, copied out of the map so that the inner loops test
// a tile with one load. Grid cell (0, 0) is the map's tile holding the window's top-left pixel.
struct WindowTiles {
    int tileX0 = 0, tileY0 = 0, columns = 0, rows = 0;
    std::vector<uint8_t> visible; // 1: the tile holds a visible pixel
    // 1: a 2 x 2 filter footprint whose top-left pixel lies in the tile may read a visible pixel
    // (the tile or its right, lower or lower right neighbour is visible).
    std::vector<uint8_t> reach;
    // 1: every pixel of the tile is flatValue of the cell.
    std::vector<uint8_t> flat;
    // 1: every pixel such a footprint may weigh is flatValue of the cell (the tile and those
    // neighbours are flat with one value), so filtering there gives that pixel.
    std::vector<uint8_t> flatReach;
    std::vector<uint32_t> flatValue;
    bool anyFlat = false; // some tile is flat
    // The visible tiles' bounding box in image pixels, inside the window; empty when none.
    int boxX0 = 0, boxY0 = 0, boxX1 = 0, boxY1 = 0;

    bool everyTileVisible = false; // then nothing can be skipped

    mutable std::shared_ptr<const KnownFootprints> known; // see knownFootprints

    void build(const AlphaTiles& map, const pixel::Window& window);
    // Where in the window filtering needs no arithmetic (see KnownFootprints.h): made on the
    // first turned draw of the window, which must be the one the tiles were built for.
    const KnownFootprints& knownFootprints(const pixel::Window& window) const;
    bool anyVisible() const { return boxX1 > boxX0; }
    std::size_t cell(int x, int y) const {
        return static_cast<std::size_t>((y >> AlphaTiles::kShift) - tileY0) * columns +
               ((x >> AlphaTiles::kShift) - tileX0);
    }
};

} // namespace engine::raster
