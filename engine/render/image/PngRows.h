#pragma once
// The common PNG form (8-bit RGBA, not interlaced, no palette) decoded a row at a time: each row
// is inflated, unfiltered against the row above and premultiplied straight into where its
// caller wants it, so no buffer of the whole image's compressed or filtered bytes is made.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace engine::png {

// Where each decoded row goes: `begin` is told the size once and says whether to go on (false
// stops the decode); then `row(y)` gives the room for row y's width * 4 premultiplied bytes and
// `done(y)` is told when they are there.
struct RowSink {
    std::function<bool(int width, int height)> begin;
    std::function<uint8_t*(int y)> row;
    std::function<void(int y)> done;
};

enum class Outcome {
    Decoded,     // every row went to the sink
    NotStreamed, // another form, a file damaged otherwise, or a build without the inflater:
                 // nothing is sure of the sink's rows; the whole-image decoder is to decide
    Damaged,     // the compressed image data breaks the format: no image (in any form)
    Oversized    // the image data inflates to more than its header needs (kMostExtraImageData
                 // past imageDataSize): no image, as a few compressed bytes can hold gigabytes
};

// What the image data of the PNG in `data` inflates to by its header: each row of each
// interlace pass with its filter byte. 0 without a header; at most 2^62 for any header.
uint64_t imageDataSize(const uint8_t* data, std::size_t size);
// How much more than that the image data may inflate to. No encoder writes any more; a decoder
// that took whatever follows would inflate it all, and a file of 2 MB can hold 2 GB of zeros.
constexpr uint64_t kMostExtraImageData = 16 << 10;
// The most the whole-image decoder's growing buffers may take for the PNG in `data`
// (stb_memory::GrowthLimit): the build without zlib checks the inflated size that way alone.
std::size_t wholeDecoderGrowth(const uint8_t* data, std::size_t size);

// Straight RGBA to premultiplied, `pixels` of them.
void premultiplyRow(const uint8_t* in, uint8_t* out, std::size_t pixels);

// `data` must have passed pngProblem(). A file of another form is only checked for broken
// image data.
Outcome decodeRows(const uint8_t* data, std::size_t size, const RowSink& sink);

} // namespace engine::png
