#pragma once
// The files a game writes (its store), as the platform keeps them. The assets layer sits below
// the platforms, so it names only this interface; each program links exactly one definition of
// platformFileStorage(): engine/platform/posix on desktop and headless, the browser's own storage
// on the web.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct StoredFile {
    // NotAFile: something else is at the path (a folder, a pipe, a device), which the store
    // neither reads nor replaces.
    enum class Status { Found, Missing, Unreadable, NotAFile };
    Status status = Status::Missing;
    std::vector<uint8_t> bytes; // Found: the whole file (readAtMost: at most limit + 1 bytes)
    std::string error;          // Unreadable, NotAFile: why, for the log
};

// Where setAside() first tries to keep a file the store could not read.
inline std::string damagedPathOf(const std::string& path) {
    return path + ".damaged";
}

// Held while a process reads, changes and rewrites a file that other processes share.
class FileLock {
public:
    virtual ~FileLock() = default;
};

class FileStorage {
public:
    virtual ~FileStorage() = default;
    // The whole file; a file that does not exist is Missing, not an error. Logs nothing.
    virtual StoredFile read(const std::string& path) = 0;
    // As read(), but never more than `limit` + 1 bytes, so that a larger file shows as such
    // without being read whole, and never waiting on a pipe. By default read() cut short, for
    // storage whose entries are bounded anyway.
    virtual StoredFile readAtMost(const std::string& path, std::size_t limit) {
        StoredFile file = read(path);
        if (file.bytes.size() > limit)
            file.bytes.resize(limit + 1);
        return file;
    }
    // Replaces the file at `path` with `content` so that a crash at any moment leaves the old or
    // the new content, never a mixture, and the new content is kept when the call returns. With
    // `keepBackup` the content being replaced becomes backupPathOf(path). On failure sets `why`,
    // leaves `path` as it was and returns false; the caller decides what to log, so that storage
    // refusing every write (a full disk) is not reported at every slider step.
    virtual bool replace(const std::string& path, std::string_view content, bool keepBackup,
                         std::string& why) = 0;
    // Keeps the file at `path` under a name beside it that nothing uses (it need not stay at
    // `path`) and returns that name; empty, with `why`, when it cannot. `note` may tell what the
    // log should add (what was kept, when not all of it could be). By default the bytes are
    // copied to damagedPathOf(path).
    virtual std::string setAside(const std::string& path, std::string& why, std::string& note) {
        (void)note;
        StoredFile file = read(path);
        std::string aside = damagedPathOf(path);
        std::string_view bytes(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
        if (file.status != StoredFile::Status::Found || !replace(aside, bytes, false, why))
            return {};
        return aside;
    }
    // Holds the lock that other processes writing `path` take too, until the returned object
    // goes. Nothing when it is not to be had now: another process has held it longer than the
    // storage waits (a fraction of a second; the storage logs that once), or the storage takes
    // it later and then calls KeyValueStore::flush() itself. The caller keeps what it meant to
    // write for its next write. By default there are no other processes: nothing to wait for.
    virtual std::unique_ptr<FileLock> lock(const std::string&) {
        return std::make_unique<FileLock>();
    }
};

// Where replace() keeps the previous content.
inline std::string backupPathOf(const std::string& path) {
    return path + ".bak";
}

// The running platform's storage.
FileStorage& platformFileStorage();

} // namespace engine
