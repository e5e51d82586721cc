#pragma once
// The whole-image decoder's growing buffers (the compressed data it gathers, the data it inflates)
// held to a limit for one decode on this thread: the inflater there grows its buffer for as long
// as the stream goes on, so a small file could take gigabytes. A refused growth fails the decode.

#include <cstddef>

namespace engine::stb_memory {

// While it lives, no buffer the decoder grows on this thread may pass `bytes`.
class GrowthLimit {
public:
    explicit GrowthLimit(std::size_t bytes);
    ~GrowthLimit();
    GrowthLimit(const GrowthLimit&) = delete;
    GrowthLimit& operator=(const GrowthLimit&) = delete;
    // Whether a growth was refused since it was set.
    bool refused() const;
};

// The decoder's realloc (StbImplementation.cpp).
void* grow(void* block, std::size_t bytes);

} // namespace engine::stb_memory
