#pragma once
// Reads a whole file into memory in one go: images, fonts, sheet descriptions and the store are
// all decoded from memory. Only a regular file is read, and only up to a limit the caller names
// for its kind of file: a pipe, a device (a link to /dev/zero) or a folder among the assets is
// refused at once instead of blocking the game or filling its memory. POSIX calls, which every
// platform's file system serves (the browser's in-memory one included).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// What the reader itself refuses, beyond the system's errno values: a path that names no
// regular file (a pipe, a device, a socket). A folder gives EISDIR, a file over the limit EFBIG.
constexpr int kNotARegularFile = -1;

// False when the file cannot be opened or read, is no regular file or holds more than `limit`
// bytes: `errorNumber` holds the errno value (ENOENT for a missing file) or kNotARegularFile, and
// `out` is empty.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& out, int& errorNumber,
                   std::size_t limit);
// The same with the reason as text.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string& error,
                   std::size_t limit);

// The reason for readWholeFile's `errorNumber`, as text.
std::string readErrorText(int errorNumber);

} // namespace engine
