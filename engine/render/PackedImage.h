#pragma once
// A compact, lossless form of an image's pixels, for pictures that nothing draws at the moment.
// Each row is a few runs of one pixel, stretches equal to the row above and literal pixels, so
// restoring is fills and copies at memory speed, and packing needs only the row above: a decoder
// can pack rows as it makes them without holding the whole image.

#include "engine/render/Image.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct PackedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bytes;
};

// Packs rows handed to it top first, each `width` premultiplied pixels.
class ImagePacker {
public:
    ImagePacker(int width, int height);
    void addRow(const uint8_t* row);
    int rowsAdded() const { return rows_; }
    // The packing, once every row is in; the packer is spent.
    PackedImage finish();

private:
    void op(int kind, std::size_t count);
    int width_, height_, rows_ = 0;
    std::vector<uint32_t> above_, current_;
    std::vector<uint8_t> out_;
};

PackedImage packImage(const Image& image);
// Decodes a PNG straight into its packed form, a row at a time; as decodeImage otherwise.
std::optional<PackedImage> decodeImagePacked(const uint8_t* data, std::size_t size);
// The same without logging: on failure `reason` says why (for a caller that names the file).
std::optional<PackedImage> decodeImagePacked(const uint8_t* data, std::size_t size,
                                             std::string& reason);
// The pixels `packed` holds, into `pixels` (resized to width * height * 4). False, with `pixels`
// emptied, when the bytes are not a whole packing of that size.
bool unpackImage(const PackedImage& packed, std::vector<uint8_t>& pixels);
// The same a row at a time: hands each row (width * 4 bytes, valid during the call) to `take`,
// top first, holding two rows and never the whole image. False when the bytes are not a whole
// packing of that size, which may be found after some rows were handed over.
bool unpackRows(const PackedImage& packed,
                const std::function<void(int y, const uint8_t* row)>& take);

} // namespace engine
