// The store's files on a POSIX file system: whole-file reads, and replacement by a synced
// temporary file renamed over the old one, with the folder synced after.

#include "engine/assets/FileStorage.h"
#include "engine/core/Log.h"
#include "engine/core/ReadFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace engine {

namespace {

std::string folderOf(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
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

bool writeSynced(const std::string& path, std::string_view content) {
    // A leftover from an interrupted write is stale; never write through whatever it is.
    ::unlink(path.c_str());
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        logf("store: cannot create '%s': %s", path.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = writeAll(fd, content) && ::fsync(fd) == 0;
    int savedErrno = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        logf("store: cannot write '%s': %s", path.c_str(), std::strerror(savedErrno));
        ::unlink(path.c_str());
    }
    return ok;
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

bool syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        logf("store: cannot open the folder '%s': %s", folder.c_str(), std::strerror(errno));
        return false;
    }
    // Some file systems cannot sync a folder (EINVAL); their renames are as durable as they get.
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    int savedErrno = errno;
    ::close(fd);
    if (!ok)
        logf("store: cannot sync the folder '%s': %s", folder.c_str(), std::strerror(savedErrno));
    return ok;
}

class PosixFileStorage : public FileStorage {
public:
    StoredFile read(const std::string& path) override;
    bool replace(const std::string& path, std::string_view content, bool keepBackup) override;
};

StoredFile PosixFileStorage::read(const std::string& path) {
    StoredFile file;
    int errorNumber = 0;
    if (readWholeFile(path, file.bytes, errorNumber)) {
        file.status = StoredFile::Status::Found;
    } else if (errorNumber != ENOENT) {
        file.status = StoredFile::Status::Unreadable;
        file.error = std::strerror(errorNumber);
    }
    return file;
}

bool PosixFileStorage::replace(const std::string& path, std::string_view content, bool backup) {
    std::string folder = folderOf(path);
    std::error_code ignored; // a folder that cannot be made shows up as a failed create below
    std::filesystem::create_directories(folder, ignored);

    std::string temporary = path + ".tmp";
    if (!writeSynced(temporary, content))
        return false;
    Backup kept = backup ? keepBackup(path) : Backup::None;
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        logf("store: cannot replace '%s': %s", path.c_str(), std::strerror(errno));
        ::unlink(temporary.c_str());
        if (kept == Backup::Moved)
            ::rename(backupPathOf(path).c_str(), path.c_str());
        return false;
    }
    return syncFolder(folder);
}

} // namespace

FileStorage& platformFileStorage() {
    static PosixFileStorage storage;
    return storage;
}

} // namespace engine
