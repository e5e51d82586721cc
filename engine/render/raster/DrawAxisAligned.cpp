// Canvas::drawImage for axis-aligned maps (scales and flips): bilinear filtering done
// separably, rounding after each direction, so within one step of the exact filter.

#include "engine/render/raster/DrawPaths.h"
#include "engine/render/raster/PixelMath.h"
#include "engine/render/raster/PixelRows.h"
#include "engine/render/raster/RowKernels.h"
#include "engine/render/raster/Sampling.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine::raster {

namespace {

using pixel::Tap;
using pixel::tap;
using Runs = std::vector<std::pair<int, int>>; // [begin, end) of columns

// A source row resampled over the columns of the runs that filter, kept while consecutive canvas
// rows use it with the same runs.
struct ResampledRow {
    int sourceRow = -1;
    unsigned runsVersion = 0;
    std::vector<uint8_t> pixels;
};

// The two source rows a canvas row blends, resampled horizontally, each kept while the next
// canvas rows still need it.
class ResampledRows {
public:
    void reset(std::size_t bytes, bool direct) {
        direct_ = direct;
        for (ResampledRow& r : slots_) {
            r.sourceRow = -1;
            r.pixels.resize(bytes);
        }
    }

    // Source row `index` resampled over `runs` (numbered `version`), reusing whichever slot the
    // other needed row `keep` is not in.
    const uint8_t* get(const pixel::Window& window, const pixel::ColumnTaps& columns, int index,
                       int keep, const Runs& runs, unsigned version) {
        // Taps that each take one source pixel, consecutive ones: the row is its own resampling.
        if (direct_)
            return window.row(index) + static_cast<std::size_t>(columns.left[0]) * 4;
        for (ResampledRow& slot : slots_)
            if (slot.sourceRow == index && slot.runsVersion == version)
                return slot.pixels.data();
        ResampledRow& r = slots_[slots_[0].sourceRow == keep ? 1 : 0];
        r.sourceRow = index;
        r.runsVersion = version;
        const uint8_t* source = window.row(index);
        for (auto [from, to] : runs)
            pixel::rowKernels().resampleRow(r.pixels.data(), source, columns, from, to);
        return r.pixels.data();
    }

private:
    ResampledRow slots_[2];
    bool direct_ = false;
};

// Columns [begin, end) whose footprints weigh only pixels equal to `value`.
struct FlatRun {
    int begin, end;
    uint32_t value;
};

struct Scratch {
    pixel::ColumnTaps columns; // the taps of each covered column
    ResampledRows resampled;
    Runs runs;                  // a row's columns that may show and must be filtered
    std::vector<FlatRun> flats; // a row's columns that show one source pixel
    Runs bands;                 // columns sharing a tile column: (first column, tile column)
};

Scratch& scratch() {
    thread_local Scratch s;
    return s;
}

// The horizontal taps of every covered column.
void setColumnTaps(pixel::ColumnTaps& columns, const Coverage& cov, PixelRect area,
                   const Source& s) {
    columns.resize(area.width);
    const int imageWidth = static_cast<int>(s.window.stride / 4);
    const int64_t step = stepToFixed(cov.stepX());
    int64_t u = toFixed(cov.sourceX(area.x + 0.5, area.y + 0.5), s.originX);
    for (int i = 0; i < area.width; ++i, u += step)
        columns.set(i, tap(u, s.window.x0, s.window.x1), imageWidth);
}

// Whether every tap reads one source pixel with the full weight, column i reading left[0] + i:
// resampling then copies the row (a draw scaled only vertically).
bool unscaledColumns(const pixel::ColumnTaps& columns) {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns.rightWeight(i) != 0 || columns.left[i] != columns.left[0] + int32_t(i))
            return false;
    return columns.size() > 0;
}

// Groups the columns by the tile column of their left source pixel.
void findBands(Runs& bands, const pixel::ColumnTaps& columns, const WindowTiles& tiles) {
    bands.clear();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int tile = (columns.firstWeighed(i) >> AlphaTiles::kShift) - tiles.tileX0;
        if (bands.empty() || bands.back().second != tile)
            bands.emplace_back(static_cast<int>(i), tile);
    }
}

// The runs of columns that may show in tile row `tileRow` (the reach of a tile covers the
// footprints spilling into the row below), merging neighbouring bands: those that filter into
// `runs`, those on flat tiles into `flats`.
void findVisibleColumns(Runs& runs, std::vector<FlatRun>& flats, const Runs& bands,
                        const WindowTiles& tiles, int tileRow, int count) {
    const std::size_t rowAt = static_cast<std::size_t>(tileRow - tiles.tileY0) * tiles.columns;
    const uint8_t* reach = tiles.reach.data() + rowAt;
    const uint8_t* flat = tiles.anyFlat ? tiles.flatReach.data() + rowAt : nullptr;
    const uint32_t* value = tiles.flatValue.data() + rowAt;
    runs.clear();
    flats.clear();
    for (std::size_t b = 0; b < bands.size(); ++b) {
        const int tile = bands[b].second;
        if (!reach[tile])
            continue;
        const int begin = bands[b].first;
        const int end = b + 1 < bands.size() ? bands[b + 1].first : count;
        if (flat && flat[tile]) {
            if (!flats.empty() && flats.back().end == begin && flats.back().value == value[tile])
                flats.back().end = end;
            else
                flats.push_back({begin, end, value[tile]});
        } else if (!runs.empty() && runs.back().second == begin) {
            runs.back().second = end;
        } else {
            runs.emplace_back(begin, end);
        }
    }
}

// Blends the runs of one canvas row straight from two source rows, resampling and mixing them
// in registers: for canvas rows that share no source row with their neighbours.
void blendSourceRows(uint8_t* dst, const uint8_t* top, const uint8_t* bottom,
                     const pixel::ColumnTaps& columns, uint32_t f, const Runs& runs,
                     const uint32_t* modulate) {
    const pixel::RowKernels& kernels = pixel::rowKernels();
    for (auto [a, b] : runs)
        kernels.blendResampledRows(dst, top, bottom, columns, static_cast<std::size_t>(a),
                                   static_cast<std::size_t>(b), f, modulate);
}

// Blends the runs of one canvas row: two resampled source rows mixed vertically by weight f.
void blendRow(uint8_t* dst, const uint8_t* top, const uint8_t* bottom, uint32_t f, const Runs& runs,
              const uint32_t* modulate) {
    const pixel::RowKernels& kernels = pixel::rowKernels();
    for (auto [a, b] : runs) {
        const std::size_t at = static_cast<std::size_t>(a) * 4;
        if (f == 0 && !modulate)
            pixel::blendImageRow(dst + at, top + at, b - a);
        else
            kernels.blendLerpedRow(dst + at, top + at, bottom + at, b - a, f, modulate);
    }
}

} // namespace

// Each source row is resampled horizontally once (and kept while the next canvas rows need it);
// each canvas row then blends two of those. Only the columns that may show are resampled and
// blended; those whose footprints lie on flat tiles of one value are filled with it instead.
void drawAxisAligned(const CanvasRows& target, const Coverage& cov, PixelRect area, const Source& s,
                     const uint32_t* modulate, bool rowShortcuts, const RowClear* clear) {
    Scratch& buffers = scratch();
    const int count = area.width;
    const std::size_t bytes = static_cast<std::size_t>(count) * 4;
    setColumnTaps(buffers.columns, cov, area, s);
    const bool direct = rowShortcuts && unscaledColumns(buffers.columns);
    buffers.resampled.reset(bytes, direct);
    // Shrinking vertically, consecutive canvas rows share a source row seldom or never: each
    // canvas row resamples and mixes its two rows in one pass, with no rows kept in buffers
    // (fewer instructions than keeping them, measured on the game's frames).
    const double rowStep =
        cov.sourceY(area.x + 0.5, area.y + 1.5) - cov.sourceY(area.x + 0.5, area.y + 0.5);
    const bool inPlace = rowShortcuts && !direct && buffers.columns.pairs;
    const bool fused = inPlace && std::fabs(rowStep) > 1 + 1e-9;
    // One source row a canvas row: a canvas row on a source row's centre weighs that row alone,
    // which no other canvas row needs.
    const bool alone = inPlace && std::fabs(std::fabs(rowStep) - 1) < 1e-9;
    // Without a tile map every column may show; with one, the runs follow the tile row.
    Runs& runs = buffers.runs;
    std::vector<FlatRun>& flats = buffers.flats;
    runs.clear();
    flats.clear();
    if (s.tiles)
        findBands(buffers.bands, buffers.columns, *s.tiles);
    else
        runs.emplace_back(0, count);
    int runsTileRow = -1;
    unsigned runsVersion = 0;
    // The source columns the taps read (a right pixel may lie past the window), and the rows
    // worth asking for ahead: those of the visible tiles when they are known.
    const pixel::ColumnTaps& columns = buffers.columns;
    const ReadBox read = readBox(s, std::min(columns.left.front(), columns.left.back()),
                                 std::min(std::max(columns.left.front(), columns.left.back()) + 2,
                                          static_cast<int>(s.window.stride / 4)));
    auto sourceRowAt = [&](int y) {
        return tap(toFixed(cov.sourceY(area.x + 0.5, y + 0.5), s.originY), s.window.y0,
                   s.window.y1);
    };
    const int endRow = area.y + area.height;
    int asked[2] = {-1, -1}; // the last two source rows asked for: neighbouring canvas rows share
    for (int y = area.y; y < endRow; ++y) {
        const Tap row = sourceRowAt(y);
        if (y + kPrefetchRows < endRow) {
            const Tap ahead = sourceRowAt(y + kPrefetchRows);
            for (int i : {ahead.i0, ahead.i1})
                if (i != asked[0] && i != asked[1] && i >= read.y0 && i < read.y1) {
                    prefetchRow(s.window, i, read.x0, read.x1);
                    asked[0] = asked[1];
                    asked[1] = i;
                }
        }
        // Which columns may show depends on the upper source row's tile row alone.
        if (s.tiles && row.i0 >> AlphaTiles::kShift != runsTileRow) {
            runsTileRow = row.i0 >> AlphaTiles::kShift;
            findVisibleColumns(runs, flats, buffers.bands, *s.tiles, runsTileRow, count);
            ++runsVersion;
        }
        if (clear)
            clear->fill(target, y);
        uint8_t* dst = target.row(y) + static_cast<std::size_t>(area.x) * 4;
        for (const FlatRun& flat : flats)
            raster::blendFlat(dst + static_cast<std::size_t>(flat.begin) * 4, flat.end - flat.begin,
                              flat.value, modulate);
        if (runs.empty())
            continue;
        if (fused || (alone && row.f == 0)) {
            blendSourceRows(dst, s.window.row(row.i0), s.window.row(row.i1), buffers.columns, row.f,
                            runs, modulate);
            continue;
        }
        const uint8_t* top =
            buffers.resampled.get(s.window, buffers.columns, row.i0, row.i1, runs, runsVersion);
        const uint8_t* bottom =
            buffers.resampled.get(s.window, buffers.columns, row.i1, row.i0, runs, runsVersion);
        blendRow(dst, top, bottom, row.f, runs, modulate);
    }
}

} // namespace engine::raster
