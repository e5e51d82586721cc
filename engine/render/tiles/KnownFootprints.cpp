#include "engine/render/tiles/KnownFootprints.h"

#include "engine/render/raster/PixelMath.h"

#include <algorithm>

namespace engine::raster {

namespace {

// Whether filtering footprint (x, y) gives one pixel or nothing: its four pixels, clamped to the
// window, are equal or all clear.
bool known(const pixel::Window& w, int x, int y) {
    const int xa = std::max(x, w.x0), xb = std::min(x + 1, w.x1 - 1);
    const uint8_t* top = w.row(std::max(y, w.y0));
    const uint8_t* bottom = w.row(std::min(y + 1, w.y1 - 1));
    const uint32_t a = pixel::load(top + xa * 4), b = pixel::load(top + xb * 4);
    const uint32_t c = pixel::load(bottom + xa * 4), d = pixel::load(bottom + xb * 4);
    if (a == b && a == c && a == d)
        return true;
    return ((a | b | c | d) >> 24) == 0;
}

} // namespace

KnownFootprints::KnownFootprints(const pixel::Window& w) {
    // Positions x0 - 1 .. x1 - 1: from the one whose right neighbour is the first column, to the
    // last column (further out, clamping repeats these).
    const std::size_t area = static_cast<std::size_t>(w.x1 - w.x0 + 1) * (w.y1 - w.y0 + 1);
    if (area > kMaxArea)
        return;
    x0_ = w.x0 - 1;
    y0_ = w.y0 - 1;
    width_ = w.x1 - w.x0 + 1;
    height_ = w.y1 - w.y0 + 1;
    const std::size_t width = static_cast<std::size_t>(width_);
    std::vector<uint8_t> isKnown(area);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            isKnown[y * width + x] = known(w, x0_ + x, y0_ + y);
    // How far known footprints lie from unknown ones; those too near are filtered with them.
    std::vector<uint8_t> toUnknown(area);
    distances(isKnown, 1, 128, toUnknown);
    std::vector<uint8_t>& filled = isKnown;
    for (std::size_t i = 0; i < area; ++i)
        filled[i] = isKnown[i] && toUnknown[i] >= kFilledFrom;
    std::vector<uint8_t> toFilled(area);
    distances(filled, 0, 127, toFilled);
    entry_.resize(area);
    shades_.assign(1, 0);
    int lastShade = 0;
    for (std::size_t i = 0; i < area; ++i) {
        if (!filled[i]) {
            entry_[i] = toFilled[i];
            continue;
        }
        // The pixel it gives: its top-left one, clamped to the window; none when clear.
        const int x = std::max(x0_ + static_cast<int>(i % width), w.x0);
        const int y = std::max(y0_ + static_cast<int>(i / width), w.y0);
        const uint32_t px = pixel::load(w.row(y) + static_cast<std::size_t>(x) * 4);
        int shade = 0;
        if (pixel::alphaOf(px)) {
            // Runs of one pixel are the rule: the last shade first.
            if (lastShade == 0 || lastShade == kReadPixel || shades_[lastShade] != px) {
                const auto found = std::find(shades_.begin() + 1, shades_.end(), px);
                if (found != shades_.end()) {
                    lastShade = static_cast<int>(found - shades_.begin());
                } else if (shades_.size() < kReadPixel) {
                    lastShade = static_cast<int>(shades_.size());
                    shades_.push_back(px);
                } else {
                    lastShade = kReadPixel;
                }
            }
            shade = lastShade;
        }
        entry_[i] = static_cast<uint16_t>((kKnown - 1 + toUnknown[i]) | shade << 8);
    }
}

// For every position of kind `kind` (1 or 0 in `isKnown`), its chessboard distance to the nearest
// one of the other kind, at most `cap`; 0 for the others. Two passes, each taking the neighbours
// already visited. Positions off the map are no nearer to any position on it than their clamped
// counterparts, and filtering reads the same there, so they are left out.
void KnownFootprints::distances(const std::vector<uint8_t>& isKnown, uint8_t kind, uint8_t cap,
                                std::vector<uint8_t>& out) const {
    const std::size_t width = static_cast<std::size_t>(width_);
    uint8_t* d = out.data();
    for (std::size_t i = 0; i < out.size(); ++i)
        d[i] = isKnown[i] == kind ? cap : 0;
    auto relax = [](uint8_t& at, uint8_t from) {
        if (from < at - 1)
            at = static_cast<uint8_t>(from + 1);
    };
    for (int y = 0; y < height_; ++y) {
        uint8_t* row = d + y * width;
        const uint8_t* above = y > 0 ? row - width : nullptr;
        for (int x = 0; x < width_; ++x) {
            if (!row[x])
                continue;
            if (x > 0)
                relax(row[x], row[x - 1]);
            if (above) {
                relax(row[x], above[x]);
                if (x > 0)
                    relax(row[x], above[x - 1]);
                if (x + 1 < width_)
                    relax(row[x], above[x + 1]);
            }
        }
    }
    for (int y = height_ - 1; y >= 0; --y) {
        uint8_t* row = d + y * width;
        const uint8_t* below = y + 1 < height_ ? row + width : nullptr;
        for (int x = width_ - 1; x >= 0; --x) {
            if (!row[x])
                continue;
            if (x + 1 < width_)
                relax(row[x], row[x + 1]);
            if (below) {
                relax(row[x], below[x]);
                if (x + 1 < width_)
                    relax(row[x], below[x + 1]);
                if (x > 0)
                    relax(row[x], below[x - 1]);
            }
        }
    }
}

} // namespace engine::raster
