// Canvas::drawImage for axis-aligned maps (scales and flips): bilinear filtering done
// separably, rounding after each direction, so within one step of the exact filter.

#include "engine/render/DrawPaths.h"
#include "engine/render/PixelRows.h"
#include "engine/render/Sampling.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace engine::raster {

namespace {

using pixel::Tap;
using pixel::tap;

// A source row resampled to the canvas columns [from, to), kept while consecutive canvas rows
// use it.
struct ResampledRow {
    int sourceRow = -1;
    int from = 0, to = 0;
    std::vector<uint8_t> pixels;
};

struct Scratch {
    std::vector<uint8_t> row;               // one sampled canvas row, premultiplied RGBA
    pixel::ColumnTaps columns;              // the taps of each covered column
    ResampledRow resampled[2];              // the two source rows last used
    std::vector<std::pair<int, int>> runs;  // a row's columns that may show
    std::vector<std::pair<int, int>> bands; // columns sharing a tile column
};

Scratch& scratch() {
    thread_local Scratch s;
    return s;
}

} // namespace

// Axis-aligned: bilinear filtering done separably. Each source row is resampled horizontally
// once (and kept while the next canvas rows need it); each canvas row then blends two of those.
// Only the columns that may show are resampled and blended.
void drawAxisAligned(Image& target, const Coverage& cov, PixelRect area, const Source& s,
                     const uint32_t* modulate) {
    Scratch& buffers = scratch();
    const int count = area.width;
    const std::size_t bytes = static_cast<std::size_t>(count) * 4;
    pixel::ColumnTaps& columns = buffers.columns;
    columns.resize(count);
    {
        const int64_t step = stepToFixed(cov.stepX());
        int64_t u = toFixed(cov.sourceX(area.x + 0.5, area.y + 0.5), s.originX);
        for (int i = 0; i < count; ++i, u += step)
            columns.set(i, tap(u, s.window.x0, s.window.x1));
    }
    for (ResampledRow& r : buffers.resampled) {
        r.sourceRow = -1;
        r.pixels.resize(bytes);
    }
    // The source row `index` resampled over at least columns [from, to), reusing whichever slot
    // the other needed row is not in. A slot's columns stay one run: a gap is filled too.
    auto resampled = [&](int index, int keep, int from, int to) -> const uint8_t* {
        ResampledRow* r = nullptr;
        for (ResampledRow& slot : buffers.resampled)
            if (slot.sourceRow == index)
                r = &slot;
        if (!r) {
            r = &buffers.resampled[buffers.resampled[0].sourceRow == keep ? 1 : 0];
            r->sourceRow = index;
            r->from = r->to = 0;
        }
        const uint8_t* source = s.window.row(index);
        if (r->from == r->to) {
            pixel::resampleRow(r->pixels.data(), source, columns, from, to);
            r->from = from;
            r->to = to;
        }
        if (from < r->from) {
            pixel::resampleRow(r->pixels.data(), source, columns, from, r->from);
            r->from = from;
        }
        if (to > r->to) {
            pixel::resampleRow(r->pixels.data(), source, columns, r->to, to);
            r->to = to;
        }
        return r->pixels.data();
    };
    std::vector<std::pair<int, int>>& runs = buffers.runs;
    runs.clear();
    if (!s.tiles)
        runs.emplace_back(0, count);
    // Columns whose left source pixels share a tile column: [first column, tile column).
    std::vector<std::pair<int, int>>& bands = buffers.bands;
    bands.clear();
    if (s.tiles)
        for (int i = 0; i < count; ++i) {
            const int tile = (columns.left[i] >> raster::AlphaTiles::kShift) - s.tiles->tileX0;
            if (bands.empty() || bands.back().second != tile)
                bands.emplace_back(i, tile);
        }
    // Which columns may show depends on the tile row of the upper source row alone (its reach
    // covers the lower one), so the runs are found once per tile row.
    int runsTileRow = -1;
    buffers.row.resize(bytes);
    for (int y = area.y; y < area.y + area.height; ++y) {
        const Tap row =
            tap(toFixed(cov.sourceY(area.x + 0.5, y + 0.5), s.originY), s.window.y0, s.window.y1);
        if (s.tiles && row.i0 >> raster::AlphaTiles::kShift != runsTileRow) {
            runsTileRow = row.i0 >> raster::AlphaTiles::kShift;
            const uint8_t* reach =
                s.tiles->reach.data() +
                static_cast<std::size_t>(runsTileRow - s.tiles->tileY0) * s.tiles->columns;
            runs.clear();
            for (std::size_t b = 0; b < bands.size(); ++b) {
                if (!reach[bands[b].second])
                    continue;
                const int end = b + 1 < bands.size() ? bands[b + 1].first : count;
                if (!runs.empty() && runs.back().second == bands[b].first)
                    runs.back().second = end;
                else
                    runs.emplace_back(bands[b].first, end);
            }
        }
        if (runs.empty())
            continue;
        const int from = runs.front().first, to = runs.back().second;
        const uint8_t* top = resampled(row.i0, row.i1, from, to);
        const uint8_t* bottom = resampled(row.i1, row.i0, from, to);
        uint8_t* dst = target.row(y) + static_cast<std::size_t>(area.x) * 4;
        for (auto [a, b] : runs) {
            const std::size_t at = static_cast<std::size_t>(a) * 4;
            if (row.f == 0 && !modulate) {
                pixel::blendImageRow(dst + at, top + at, b - a);
                continue;
            }
            pixel::lerpBytes(buffers.row.data() + at, top + at, bottom + at, (b - a) * 4, row.f);
            finishRow(dst + at, buffers.row.data() + at, b - a, modulate);
        }
    }
}

} // namespace engine::raster
