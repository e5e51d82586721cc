/*
 * Decodes PNG bytes into a plain or a packed image with premultiplied alpha, and writes a plain
 * image back out as PNG. Bytes pass the size and PNG checks first, then go to the streaming row
 * decoder, or to stb_image for what that one leaves. Both routes push rows from the top down
 * through the same RowSink callbacks, which end in the image's own rows or in the packer. A
 * failure travels up as a reason string that the public functions log or hand to the caller.
 */
#include "engine/render/Image.h"

#include "engine/core/Log.h"
#include "engine/core/ReadFile.h"
#include "engine/render/PackedImage.h"
#include "engine/render/PngCheck.h"
#include "engine/render/image/PngRows.h"
#include "engine/render/image/StbMemory.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <stb_image.h>
#include <stb_image_write.h>
#include <utility>

namespace engine {

namespace {

// Checks the bytes, then has `make` decode them. Nothing (with `reason`) on failure.
template <class Target>
std::optional<Target> decode(const uint8_t* data, std::size_t size, const char*& reason,
                             std::optional<Target> (*make)(const uint8_t*, std::size_t,
                                                           const char*&)) {
    if (!data || size == 0) {
        reason = "no data";
        return std::nullopt;
    }
    // stb_image takes the length as an int, and decodeInto casts to int relying on this check.
    if (size > static_cast<std::size_t>(INT_MAX)) {
        reason = "file too large";
        return std::nullopt;
    }
    if (const char* problem = pngProblem(data, size)) {
        reason = problem;
        return std::nullopt;
    }
    return make(data, size, reason);
}

// Rows into an image's own rows: no other buffer of the whole image.
struct ImageRows {
    Image image;
    // The callbacks hold this object's address, so it must stay in place for as long as the sink
    // is used.
    png::RowSink sink() {
        return {[this](int w, int h) {
                    image = Image(w, h);
                    return true;
                },
                [this](int y) { return image.row(y); }, [](int) {}};
    }
    void reset() { image = Image(); }
};

// Rows into the packer as they come: the decoded image is never whole.
struct PackedRows {
    // Optional because the packer needs the dimensions, which are known only once begin is called.
    std::optional<ImagePacker> packer;
    png::RowSink sink() {
        return {[this](int w, int h) {
                    packer.emplace(w, h);
                    // One row buffer serves the whole image: addRow copies it before the next row
                    // overwrites it.
                    row.resize(static_cast<std::size_t>(w) * 4);
                    return true;
                },
                [this](int) { return row.data(); }, [this](int) { packer->addRow(row.data()); }};
    }
    void reset() {
        packer.reset();
        row = {};
    }
    std::vector<uint8_t> row;
};

constexpr const char* kOversized = "its image data inflates to more than its header needs";

// Streamed where the form allows, else through the whole-image decoder; a stream that fails
// midway leaves rows behind, so the sink starts afresh for the second try.
template <class Rows>
bool decodeInto(const uint8_t* data, std::size_t size, const char*& reason, Rows& rows) {
    switch (png::decodeRows(data, size, rows.sink())) {
    case png::Outcome::Decoded:
        return true;
    // Damaged and Oversized are final and skip the second try; only NotStreamed falls through to
    // stb_image.
    case png::Outcome::Damaged:
        reason = "its compressed image data is damaged";
        return false;
    case png::Outcome::Oversized:
        reason = kOversized;
        return false;
    case png::Outcome::NotStreamed:
        break;
    }
    rows.reset();
    // Every other form, and every file damaged otherwise, as the whole-image decoder sees it.
    int width = 0, height = 0, channels = 0;
    // Must be in place before stb_image runs and is still alive afterwards, so that refused() can
    // tell a growth refusal from an ordinary decoding error.
    stb_memory::GrowthLimit limit(png::wholeDecoderGrowth(data, size));
    // The final 4 requests RGBA whatever channels the file holds, which is why the stride below is
    // width times 4.
    stbi_uc* decoded =
        stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4);
    if (!decoded) {
        reason = limit.refused() ? kOversized : stbi_failure_reason();
        return false;
    }
    png::RowSink sink = rows.sink();
    sink.begin(width, height);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // Rows must go in order from the top, one done for each row, since the packer encodes a row
    // against the one before it.
    for (int y = 0; y < height; ++y) {
        // stb_image returns straight alpha, while the streaming path has already premultiplied its
        // rows; doing it here makes both routes agree.
        png::premultiplyRow(decoded + y * stride, sink.row(y), static_cast<std::size_t>(width));
        sink.done(y);
    }
    stbi_image_free(decoded);
    return true;
}

std::optional<Image> makeImage(const uint8_t* data, std::size_t size, const char*& reason) {
    ImageRows rows;
    if (!decodeInto(data, size, reason, rows))
        return std::nullopt;
    // A member is not moved implicitly on return; without std::move the pixels would be copied.
    return std::move(rows.image);
}

std::optional<PackedImage> makePacked(const uint8_t* data, std::size_t size, const char*& reason) {
    PackedRows rows;
    if (!decodeInto(data, size, reason, rows))
        return std::nullopt;
    // The packer exists here: decodeInto returns true only after begin has created it and every
    // row has been added.
    return rows.packer->finish();
}

// decode() for bytes held in memory, saying in the log why they gave nothing.
template <class Target>
std::optional<Target> decodeOrLog(const uint8_t* data, std::size_t size,
                                  std::optional<Target> (*make)(const uint8_t*, std::size_t,
                                                                const char*&)) {
    const char* reason = "";
    auto decoded = decode(data, size, reason, make);
    if (!decoded)
        logf("image: cannot decode %zu bytes: %s", size, reason);
    return decoded;
}

} // namespace

std::optional<Image> decodeImage(const uint8_t* data, std::size_t size) {
    return decodeOrLog(data, size, makeImage);
}

std::optional<PackedImage> decodeImagePacked(const uint8_t* data, std::size_t size) {
    return decodeOrLog(data, size, makePacked);
}

// Logs nothing: the caller gets the cause in reason, which is left untouched on success.
std::optional<PackedImage> decodeImagePacked(const uint8_t* data, std::size_t size,
                                             std::string& reason) {
    const char* why = "";
    auto packed = decode(data, size, why, makePacked);
    if (!packed)
        reason = why;
    return packed;
}

std::optional<Image> loadImageFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!readWholeFile(path, bytes, error, kMaxImageFileBytes)) {
        logf("image: cannot read '%s': %s", path.c_str(), error.c_str());
        return std::nullopt;
    }
    const char* reason = "";
    // Calls decode directly, not decodeOrLog, so that the log line can name the path instead of a
    // byte count.
    auto image = decode(bytes.data(), bytes.size(), reason, makeImage);
    if (!image)
        logf("image: cannot decode '%s': %s", path.c_str(), reason);
    return image;
}

bool savePng(const Image& image, const std::string& path) {
    // The size check also keeps the loop below in bounds, as it reads four bytes at a time.
    if (image.empty() ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        logf("image: cannot save '%s': empty or malformed image", path.c_str());
        return false;
    }
    std::vector<uint8_t> straight(image.pixels.size());
    for (std::size_t i = 0; i < straight.size(); i += 4) {
        uint32_t a = image.pixels[i + 3];
        for (int c = 0; c < 3; ++c) {
            // Undoes the premultiplication, rounding to nearest: 64 at alpha 128 gives (16320 +
            // 64) / 128 = 128. Alpha 0 has no colour to recover and would divide by zero, so it
            // gives 0.
            uint32_t v = a ? (image.pixels[i + c] * 255u + a / 2) / a : 0;
            // A channel above its alpha would overflow a byte: 200 at alpha 100 gives 510, clamped
            // to 255.
            straight[i + c] = static_cast<uint8_t>(v < 255 ? v : 255);
        }
        straight[i + 3] = static_cast<uint8_t>(a);
    }
    // Encode to memory and write ourselves: stb's own file writer ignores short writes.
    std::vector<uint8_t> png;
    // Captures nothing, so it converts to the plain function pointer stb wants; the vector arrives
    // through context.
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        auto* bytes = static_cast<const uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, straight.data(),
                                image.width * 4)) {
        logf("image: cannot encode '%s'", path.c_str());
        return false;
    }
    // Opening with "wb" truncates an existing file, so this waits until encoding has succeeded.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        logf("image: cannot create '%s': %s", path.c_str(), std::strerror(errno));
        return false;
    }
    bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // Closing flushes buffered bytes, so a full disk may show only here; it runs after a short
    // write too, to release the handle.
    if (std::fclose(file) != 0)
        written = false;
    if (!written)
        logf("image: cannot write '%s': %s", path.c_str(), std::strerror(errno));
    return written;
}

} // namespace engine
