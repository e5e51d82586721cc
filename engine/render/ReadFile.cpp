#include "engine/render/ReadFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

bool readWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    // The size is only a hint for the buffer; reading until the end is what counts.
    if (std::fseek(file, 0, SEEK_END) == 0) {
        long size = std::ftell(file);
        if (size > 0)
            out.reserve(static_cast<std::size_t>(size));
        std::rewind(file);
    }
    uint8_t chunk[1 << 16];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        out.insert(out.end(), chunk, chunk + got);
    bool failed = std::ferror(file);
    std::fclose(file);
    if (failed) {
        error = "read error";
        out.clear();
        return false;
    }
    return true;
}

} // namespace engine
