#include "engine/core/ReadFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// Closes the file on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

bool readWholeFile(const std::string& path, std::vector<uint8_t>& out, int& errorNumber,
                   std::size_t limit) {
    out.clear();
    // Non-blocking, so that opening a pipe returns at once; what the descriptor is, and not what
    // the path named a moment before, decides whether it is read.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) {
        errorNumber = errno;
        return false;
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) {
        errorNumber = errno;
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        errorNumber = S_ISDIR(info.st_mode) ? EISDIR : kNotARegularFile;
        return false;
    }
    if (info.st_size < 0 || static_cast<uint64_t>(info.st_size) > limit) {
        errorNumber = EFBIG;
        return false;
    }
    // The size is what the file holds now; reading until the end is what counts, and a file that
    // grows meanwhile is still held to the limit.
    out.reserve(static_cast<std::size_t>(info.st_size));
    uint8_t chunk[1 << 16];
    for (;;) {
        // One byte past the limit is asked for, to see a file that holds more.
        std::size_t room = limit - out.size();
        std::size_t want = room < sizeof chunk ? room + 1 : sizeof chunk;
        ssize_t got = ::read(file.fd, chunk, want);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            errorNumber = errno;
            out.clear();
            return false;
        }
        if (got == 0)
            return true;
        if (static_cast<std::size_t>(got) > limit - out.size()) {
            errorNumber = EFBIG;
            out.clear();
            return false;
        }
        out.insert(out.end(), chunk, chunk + got);
    }
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string& error,
                   std::size_t limit) {
    int errorNumber = 0;
    if (readWholeFile(path, out, errorNumber, limit))
        return true;
    error = errorNumber == EFBIG
                ? "larger than the " + std::to_string(limit) + " bytes a file of its kind may hold"
                : readErrorText(errorNumber);
    return false;
}

std::string readErrorText(int errorNumber) {
    if (errorNumber == kNotARegularFile)
        return "not a regular file (a pipe, a device or a socket)";
    return std::strerror(errorNumber);
}

} // namespace engine
