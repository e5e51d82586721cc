// A PNG (or anything else) through the image decoders: an image of the size it says, or nothing,
// in both the packed and the plain decode. Where the row-by-row decoder takes the file, the
// packed decode restores the same image, and so does the whole-image decoder if it takes the
// bytes too. (Other files are the whole-image decoder's alone, whose pixels of some damaged
// files are not the same twice: it reads palette entries that the file never set.)

#include "engine/render/Image.h"
#include "engine/render/PackedImage.h"
#include "engine/render/PngCheck.h"
#include "engine/render/image/PngRows.h"
#include "engine/render/raster/PixelMath.h"
#include "fuzz_target.h"

#include <climits>
#include <cstdlib>
#include <stb_image.h>

namespace {

void checkAgainstWholeImageDecoder(const uint8_t* data, std::size_t size,
                                   const engine::Image& image) {
    if (size > INT_MAX || engine::pngProblem(data, size))
        std::abort(); // decodeImage refuses these
    int w = 0, h = 0, n = 0;
    stbi_uc* whole = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
    if (!whole)
        return; // a stream the row-by-row decoder finds sound may still be refused there
    if (w != image.width || h != image.height)
        std::abort();
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        const uint32_t a = whole[i + 3];
        for (int c = 0; c < 3; ++c)
            if (image.pixels[i + c] != engine::pixel::div255(whole[i + c] * a))
                std::abort();
        if (image.pixels[i + 3] != a)
            std::abort();
    }
    stbi_image_free(whole);
}

bool streamed(const uint8_t* data, std::size_t size) {
    std::vector<uint8_t> room;
    engine::png::RowSink sink{[&](int width, int) {
                                  room.resize(static_cast<std::size_t>(width) * 4);
                                  return true;
                              },
                              [&](int) { return room.data(); }, [](int) {}};
    return engine::png::decodeRows(data, size, sink) == engine::png::Outcome::Decoded;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    silenceEngineLog();
    auto image = engine::decodeImage(data, size);
    if (image && image->pixels.size() != std::size_t(image->width) * image->height * 4)
        std::abort();
    auto packed = engine::decodeImagePacked(data, size);
    if (packed.has_value() != image.has_value())
        std::abort();
    if (!image || !streamed(data, size))
        return 0;
    std::vector<uint8_t> restored;
    if (!engine::unpackImage(*packed, restored) || restored != image->pixels)
        std::abort();
    checkAgainstWholeImageDecoder(data, size, *image);
    return 0;
}
