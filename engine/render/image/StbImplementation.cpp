// The one translation unit that compiles the header-only stb libraries, so that every build
// (including a web build) uses the same sources and no system stb library is linked.

#include "engine/render/image/StbMemory.h"

#include <cstdlib>

namespace engine::stb_memory {

namespace {
thread_local std::size_t limit = 0; // 0: none
thread_local bool refusedGrowth = false;
} // namespace

GrowthLimit::GrowthLimit(std::size_t bytes) {
    limit = bytes;
    refusedGrowth = false;
}

GrowthLimit::~GrowthLimit() {
    limit = 0;
}

bool GrowthLimit::refused() const {
    return refusedGrowth;
}

void* grow(void* block, std::size_t bytes) {
    if (limit != 0 && bytes > limit) {
        refusedGrowth = true;
        return nullptr; // the decoder frees the old block and fails
    }
    return std::realloc(block, bytes);
}

} // namespace engine::stb_memory

// PNG alone: pngProblem() refuses every other file before the decoder sees it, so the other
// formats' code would only be downloaded and compiled by the web build.
#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#define STBI_MALLOC(bytes) std::malloc(bytes)
#define STBI_REALLOC(block, bytes) engine::stb_memory::grow(block, bytes)
#define STBI_FREE(block) std::free(block)
#include <stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
