#include "engine/core/ReadFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

bool readWholeFile(const std::string& path, std::vector<uint8_t>& out, int& errorNumber) {
    out.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        errorNumber = errno;
        return false;
    }
    // The size is only a hint for the buffer; reading until the end is what counts. A folder
    // reports a nonsense size (the largest offset), so only a plausible one is believed.
    constexpr long kLargestHint = 1L << 28;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        long size = std::ftell(file);
        if (size > 0 && size <= kLargestHint)
            out.reserve(static_cast<std::size_t>(size));
        std::rewind(file);
    }
    uint8_t chunk[1 << 16];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        out.insert(out.end(), chunk, chunk + got);
    bool failed = std::ferror(file);
    int readErrno = errno;
    std::fclose(file);
    if (failed) {
        // A folder opens but does not read (EISDIR); some systems leave errno unset.
        errorNumber = readErrno ? readErrno : EIO;
        out.clear();
        return false;
    }
    return true;
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string& error) {
    int errorNumber = 0;
    if (readWholeFile(path, out, errorNumber))
        return true;
    error = std::strerror(errorNumber);
    return false;
}

} // namespace engine
