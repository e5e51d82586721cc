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
    Damaged      // the compressed image data breaks the format: no image (in any form)
};

// `data` must have passed pngProblem(). A file of another form is only checked for broken
// image data.
Outcome decodeRows(const uint8_t* data, std::size_t size, const RowSink& sink);

} // namespace engine::png
