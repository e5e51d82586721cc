#include "engine/assets/KeyValueStore.h"

#include "engine/assets/FileStorage.h"
#include "engine/core/Log.h"

#include <cstring>

namespace engine {

namespace {

// A store larger than this was not written by us.
constexpr std::size_t kMaxStoreBytes = 16u << 20;

enum class Found { Missing, NotAFile, Damaged, Good };

struct Loaded {
    Found found = Found::Missing;
    StoreValues values;
};

// `quiet` leaves out what the log said already (a write that keeps failing).
Loaded load(const std::string& path, std::string_view magic, bool quiet = false) {
    StoredFile file = platformFileStorage().readAtMost(path, kMaxStoreBytes);
    switch (file.status) {
    case StoredFile::Status::Missing:
        return {};
    case StoredFile::Status::NotAFile:
        if (!quiet)
            logf("store: '%s' is %s; it is neither read nor replaced", path.c_str(),
                 file.error.c_str());
        return {Found::NotAFile, {}};
    case StoredFile::Status::Unreadable:
        if (!quiet)
            logf("store: cannot read '%s': %s", path.c_str(), file.error.c_str());
        return {Found::Damaged, {}};
    case StoredFile::Status::Found:
        break;
    }
    if (file.bytes.size() > kMaxStoreBytes) {
        if (!quiet)
            logf("store: '%s' is damaged: larger than %zu bytes", path.c_str(), kMaxStoreBytes);
        return {Found::Damaged, {}};
    }
    std::string_view text(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
    std::string error;
    auto values = decodeStore(text, magic, error);
    if (!values) {
        if (!quiet)
            logf("store: '%s' is damaged: %s", path.c_str(), error.c_str());
        return {Found::Damaged, {}};
    }
    return {Found::Good, std::move(*values)};
}

} // namespace

void KeyValueStore::setMagic(std::string magic) {
    magic_ = std::move(magic);
}

bool KeyValueStore::open(const std::string& path) {
    path_ = path;
    pending_.clear();
    values_.clear();
    failureReported_ = false;
    writable_ = !path_.empty();
    if (path_.empty()) {
        log("store: no store file given; values stay in memory");
        return true;
    }

    Loaded main = load(path_, magic_);
    if (main.found == Found::Good) {
        values_ = std::move(main.values);
        return true;
    }
    if (main.found == Found::NotAFile) {
        writable_ = false;
        log("store: values stay in memory");
        return false;
    }
    std::string backupPath = backupPathOf(path_);
    Loaded backup = load(backupPath, magic_);
    if (backup.found == Found::Good) {
        logf("store: using the backup '%s'", backupPath.c_str());
        values_ = std::move(backup.values);
        return true;
    }
    if (main.found == Found::Missing && backup.found == Found::Missing)
        return true;
    logf("store: no readable store at '%s'; starting empty", path_.c_str());
    return false;
}

float KeyValueStore::getFloat(const std::string& key) const {
    if (!isValidStoreKey(key)) {
        logf("store: invalid key '%s' (empty or with a line break)", key.c_str());
        return 0.0f;
    }
    auto it = values_.find(key);
    return it == values_.end() ? 0.0f : it->second;
}

void KeyValueStore::setFloat(const std::string& key, float value) {
    if (!isValidStoreKey(key)) {
        logf("store: invalid key '%s' (empty or with a line break); not stored", key.c_str());
        return;
    }
    auto it = values_.find(key);
    // Unchanged bits are on the disk already, unless an earlier write failed.
    if (it != values_.end() && std::memcmp(&it->second, &value, sizeof value) == 0 &&
        pending_.empty())
        return;
    values_[key] = value;
    pending_[key] = value;
    save();
}

void KeyValueStore::flush() {
    if (!pending_.empty())
        save();
}

bool KeyValueStore::save() {
    if (!writable_)
        return false; // a store in memory only, as open() said
    FileStorage& storage = platformFileStorage();
    // Another instance of the game may have written since: under the lock, start from what the
    // file holds now and change only the keys changed here.
    std::unique_ptr<FileLock> lock = storage.lock(path_);
    Loaded now = load(path_, magic_, failureReported_);
    bool written = false;
    if (now.found == Found::NotAFile) {
        if (!failureReported_)
            logf("store: '%s' is no longer a file; values stay in memory", path_.c_str());
    } else {
        if (now.found == Found::Good)
            values_ = std::move(now.values);
        for (const auto& [key, value] : pending_)
            values_[key] = value;
        written = now.found != Found::Damaged || keepDamagedAside();
        // Only a good file may become the backup.
        written = written &&
                  storage.replace(path_, encodeStore(values_, magic_), now.found == Found::Good);
        // Said once: storage that refuses (a full disk, a browser without storage) refuses again
        // at every slider step.
        if (!written && !failureReported_)
            logf("store: the values stay in memory until a write to '%s' succeeds", path_.c_str());
    }
    failureReported_ = !written;
    if (written)
        pending_.clear();
    return written;
}

// Whatever an unreadable store holds may still be worth something to its owner (a best score
// behind a permission, a file a tool half wrote): never write over it.
bool KeyValueStore::keepDamagedAside() {
    std::string aside = platformFileStorage().setAside(path_);
    if (aside.empty()) {
        if (!failureReported_)
            logf("store: cannot keep the unreadable '%s' aside, so it is not written over",
                 path_.c_str());
        return false;
    }
    logf("store: kept the unreadable '%s' as '%s'", path_.c_str(), aside.c_str());
    return true;
}

} // namespace engine
