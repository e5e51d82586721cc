#pragma once
// The files a game writes (its store), as the platform keeps them. The assets layer sits below
// the platforms, so it names only this interface; each program links exactly one definition of
// platformFileStorage(): engine/platform/posix on desktop and headless, the browser's own storage
// on the web.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct StoredFile {
    enum class Status { Found, Missing, Unreadable };
    Status status = Status::Missing;
    std::vector<uint8_t> bytes; // Found: the whole file
    std::string error;          // Unreadable: why, for the log
};

class FileStorage {
public:
    virtual ~FileStorage() = default;
    // The whole file; a file that does not exist is Missing, not an error. Logs nothing.
    virtual StoredFile read(const std::string& path) = 0;
    // Replaces the file at `path` with `content` so that a crash at any moment leaves the old or
    // the new content, never a mixture, and the new content is kept when the call returns. With
    // `keepBackup` the content being replaced becomes backupPathOf(path). On failure logs why,
    // leaves `path` as it was and returns false.
    virtual bool replace(const std::string& path, std::string_view content, bool keepBackup) = 0;
};

// Where replace() keeps the previous content.
inline std::string backupPathOf(const std::string& path) {
    return path + ".bak";
}

// The running platform's storage.
FileStorage& platformFileStorage();

} // namespace engine
