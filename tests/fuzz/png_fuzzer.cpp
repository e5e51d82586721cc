// A PNG (or anything else) through the image decoder: an image of the size it says, or nothing.

#include "engine/render/Image.h"
#include "fuzz_target.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    silenceEngineLog();
    auto image = engine::decodeImage(data, size);
    if (image && image->pixels.size() != std::size_t(image->width) * image->height * 4)
        std::abort();
    return 0;
}
