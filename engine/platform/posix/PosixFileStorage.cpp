// The store's files on a POSIX file system: bounded whole-file reads of regular files only,
// replacement by a synced temporary file of a fresh name renamed over the old one (through a
// symbolic link, over the file it names), with the folder synced after, and a lock file that
// instances sharing the store take around each write, waited for only a fraction of a second.

#include "engine/assets/FileStorage.h"
#include "engine/core/Log.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <time.h>
#include <unistd.h>

namespace engine {

namespace {

namespace fs = std::filesystem;

// How long a write waits for a lock another process holds (once it was held past that, only as
// long as another copy's write takes), and how often it looks again.
constexpr std::chrono::milliseconds kLockWait{250};
constexpr std::chrono::milliseconds kBusyWait{20};
constexpr long kLockPollNanoseconds = 5'000'000;

std::string folderOf(const std::string& path) {
    std::string folder = fs::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// The file a path stands for: symbolic links followed (a chain of them too), so that writing the
// store replaces the file a link names instead of the link. Missing targets are fine.
std::string fileBehind(const std::string& path) {
    fs::path current = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error)) || error)
            return current.string();
        fs::path target = fs::read_symlink(current, error);
        if (error)
            return current.string();
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return current.string(); // a loop of links: replacing the last one read is the best left
}

bool isRegularOrMissing(const std::string& path, std::string& why) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return true;
    if (S_ISREG(info.st_mode))
        return true;
    why = S_ISDIR(info.st_mode) ? "a folder" : "not a regular file";
    return false;
}

bool writeAll(int fd, std::string_view content) {
    while (!content.empty()) {
        ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The content in a new file beside `path`, synced; its name, or empty (with `why`) on failure.
// The name is fresh each time, so nothing left at any fixed name can block the write.
std::string writeTemporary(const std::string& path, std::string_view content, std::string& why) {
    std::string name = path + ".tmp-XXXXXX";
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        why = "cannot create a temporary file beside it: " + std::string(std::strerror(errno));
        return {};
    }
    ::fchmod(fd, 0644);
    bool ok = writeAll(fd, content) && ::fsync(fd) == 0;
    int savedErrno = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        why = "cannot write '" + name + "': " + std::strerror(savedErrno);
        ::unlink(name.c_str());
        return {};
    }
    return name;
}

// Temporary files that writers killed mid-write left beside `path`. Only a writer holding the
// store's lock removes them, so none of them is being written.
void removeLeftovers(const std::string& path) {
    std::string prefix = fs::path(path).filename().string() + ".tmp-";
    std::error_code error;
    for (fs::directory_iterator it(folderOf(path), error), end; !error && it != end;
         it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.size() == prefix.size() + 6 && name.rfind(prefix, 0) == 0 &&
            it->is_regular_file(error))
            fs::remove(it->path(), error);
    }
}

enum class Backup { None, Linked, Moved };

// Makes path.bak the current content of path. A hard link keeps `path` in place throughout;
// where links are not supported the file is moved, which the loader also recovers from.
Backup keepBackup(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return Backup::None; // nothing to keep yet
    std::string backup = backupPathOf(path);
    std::string linked = backup + ".tmp";
    ::unlink(linked.c_str());
    if (::link(path.c_str(), linked.c_str()) == 0) {
        if (::rename(linked.c_str(), backup.c_str()) == 0)
            return Backup::Linked;
        ::unlink(linked.c_str());
    } else if (::rename(path.c_str(), backup.c_str()) == 0) {
        return Backup::Moved;
    }
    logf("store: cannot keep a backup of '%s': %s", path.c_str(), std::strerror(errno));
    return Backup::None;
}

bool syncFolder(const std::string& folder, std::string& why) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        why = "cannot open the folder '" + folder + "': " + std::strerror(errno);
        return false;
    }
    // Some file systems cannot sync a folder (EINVAL); their renames are as durable as they get.
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    int savedErrno = errno;
    ::close(fd);
    if (!ok)
        why = "cannot sync the folder '" + folder + "': " + std::strerror(savedErrno);
    return ok;
}

class PosixFileLock : public FileLock {
public:
    explicit PosixFileLock(int fd) : fd_(fd) {}
    ~PosixFileLock() override {
        if (fd_ >= 0)
            ::close(fd_); // releases the lock
    }

private:
    int fd_;
};

class PosixFileStorage : public FileStorage {
public:
    StoredFile read(const std::string& path) override {
        return readAtMost(path, std::numeric_limits<std::size_t>::max() - 1);
    }
    StoredFile readAtMost(const std::string& path, std::size_t limit) override;
    bool replace(const std::string& path, std::string_view content, bool keepBackup,
                 std::string& why) override;
    std::string setAside(const std::string& path, std::string& why, std::string& note) override;
    std::unique_ptr<FileLock> lock(const std::string& path) override;

private:
    std::string unlockable_; // the last lock file that could not be opened
    std::string busy_;       // the lock file another process held past the wait, until it is had
};

StoredFile PosixFileStorage::readAtMost(const std::string& path, std::size_t limit) {
    StoredFile file;
    // Non-blocking, so that opening a pipe returns at once; it is refused just below.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) {
            file.status =
                errno == EISDIR ? StoredFile::Status::NotAFile : StoredFile::Status::Unreadable;
            file.error = std::strerror(errno);
        }
        return file;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        file.status = StoredFile::Status::NotAFile;
        file.error = S_ISDIR(info.st_mode) ? "a folder" : "not a regular file";
        ::close(fd);
        return file;
    }
    file.status = StoredFile::Status::Found;
    uint8_t chunk[16384];
    while (file.bytes.size() <= limit) {
        std::size_t want = std::min(sizeof chunk, limit + 1 - file.bytes.size());
        ssize_t got = ::read(fd, chunk, want);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            file.status = StoredFile::Status::Unreadable;
            file.error = std::strerror(errno);
            file.bytes.clear();
            break;
        }
        if (got == 0)
            break;
        file.bytes.insert(file.bytes.end(), chunk, chunk + got);
    }
    ::close(fd);
    return file;
}

bool PosixFileStorage::replace(const std::string& path, std::string_view content, bool backup,
                               std::string& why) {
    const std::string target = fileBehind(path);
    std::string what;
    if (!isRegularOrMissing(target, what)) {
        why = "will not replace '" + target + "': it is " + what;
        return false;
    }
    std::string folder = folderOf(target);
    std::error_code ignored; // a folder that cannot be made shows up as a failed create below
    fs::create_directories(folder, ignored);

    removeLeftovers(target);
    std::string temporary = writeTemporary(target, content, why);
    if (temporary.empty())
        return false;
    Backup kept = backup ? keepBackup(target) : Backup::None;
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        why = "cannot replace '" + target + "': " + std::strerror(errno);
        ::unlink(temporary.c_str());
        if (kept == Backup::Moved)
            ::rename(backupPathOf(target).c_str(), target.c_str());
        return false;
    }
    return syncFolder(folder, why);
}

std::string PosixFileStorage::setAside(const std::string& path, std::string& why, std::string&) {
    const std::string target = fileBehind(path);
    for (int n = 1; n < 1000; ++n) {
        std::string aside = damagedPathOf(target) + (n == 1 ? "" : "-" + std::to_string(n));
        struct stat info {};
        if (::lstat(aside.c_str(), &info) == 0)
            continue; // taken; an older one is kept too
        if (::rename(target.c_str(), aside.c_str()) != 0)
            break;
        std::string unsynced; // the move is made; a folder that cannot sync is told by replace
        syncFolder(folderOf(target), unsynced);
        return aside;
    }
    why = "cannot move '" + target + "' aside: " + std::strerror(errno);
    return {};
}

std::unique_ptr<FileLock> PosixFileStorage::lock(const std::string& path) {
    const std::string target = fileBehind(path);
    std::error_code ignored;
    fs::create_directories(folderOf(target), ignored);
    std::string name = target + ".lock";
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        // Without the lock file a write still goes ahead; only a race with another instance
        // could then lose its change. Said once a path: every slider step would say it again.
        if (name != unlockable_)
            logf("store: cannot open the lock '%s': %s", name.c_str(), std::strerror(errno));
        unlockable_ = name;
        return std::make_unique<PosixFileLock>(-1);
    }
    // Another copy of the game holds the lock for a moment; anything holding it longer (a stuck
    // copy, a backup tool) must not freeze the game, nor keep a signal from ending it. While it
    // stays held, later writes wait only briefly: a slider dragged meanwhile does not stall.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + (name == busy_ ? kBusyWait : kLockWait);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            break;
        if (errno != EWOULDBLOCK && errno != EINTR)
            break; // locks unsupported here: written without, as when the file cannot be opened
        if (Clock::now() >= deadline) {
            ::close(fd);
            if (name != busy_)
                logf("store: another program holds the lock '%s'; the values stay in memory and "
                     "the next write tries again",
                     name.c_str());
            busy_ = name;
            return nullptr;
        }
        struct timespec pause {
            0, kLockPollNanoseconds
        };
        ::nanosleep(&pause, nullptr); // a signal ends it early; the deadline still holds
    }
    if (name == busy_) {
        logf("store: the lock '%s' is free again", name.c_str());
        busy_.clear();
    }
    return std::make_unique<PosixFileLock>(fd);
}

} // namespace

FileStorage& platformFileStorage() {
    static PosixFileStorage storage;
    return storage;
}

} // namespace engine
