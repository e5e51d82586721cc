#include "engine/assets/KeyValueStore.h"

#include "engine/assets/FileStorage.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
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

void KeyValueStore::setHighestKeys(std::set<std::string> keys) {
    highestKeys_ = std::move(keys);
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

bool KeyValueStore::flush() {
    return pending_.empty() || save();
}

namespace {

// `a` is a higher value than `b`; a value that is not finite is no height at all.
bool higher(float a, float b) {
    return std::isfinite(a) && (a > b || !std::isfinite(b));
}

} // namespace

bool KeyValueStore::storedWins(const std::string& key, float stored, float mine) const {
    return highestKeys_.count(key) != 0 && higher(stored, mine);
}

bool KeyValueStore::reload() {
    if (!writable_)
        return false;
    Loaded now = load(path_, magic_, true);
    if (now.found != Found::Good)
        return false; // nothing newer to take; the next write deals with what is there
    StoreValues fresh = std::move(now.values);
    bool raise = false;
    for (const auto& [key, mine] : values_) {
        auto stored = fresh.find(key);
        if (pending_.count(key)) {
            fresh[key] = mine;
        } else if (highestKeys_.count(key) &&
                   (stored == fresh.end() || higher(mine, stored->second))) {
            // Lowered by a writer that did not see ours (a tab without a cross-tab lock).
            fresh[key] = mine;
            pending_[key] = mine;
            raise = true;
        }
    }
    bool changed =
        fresh.size() != values_.size() ||
        !std::equal(fresh.begin(), fresh.end(), values_.begin(), [](auto& a, auto& b) {
            return a.first == b.first && std::memcmp(&a.second, &b.second, sizeof a.second) == 0;
        });
    values_ = std::move(fresh);
    if (raise)
        save();
    return changed;
}

void KeyValueStore::reportFailure(const std::string& why) {
    // Said once: storage that refuses (a full disk, a browser without storage) refuses again
    // at every slider step.
    if (!failureReported_)
        logf("store: cannot write '%s': %s; the values stay in memory until a write succeeds",
             path_.c_str(), why.c_str());
    failureReported_ = true;
}

bool KeyValueStore::save() {
    if (!writable_)
        return false; // a store in memory only, as open() said
    FileStorage& storage = platformFileStorage();
    // Another instance of the game may have written since: under the lock, start from what the
    // file holds now and change only the keys changed here.
    std::unique_ptr<FileLock> lock = storage.lock(path_);
    if (!lock)
        return false; // not to be had now: the values wait in memory for the next write
    Loaded now = load(path_, magic_, failureReported_);
    std::string why;
    bool written = false;
    if (now.found == Found::NotAFile) {
        why = "it is no longer a file";
    } else {
        if (now.found == Found::Good) {
            StoreValues merged = std::move(now.values);
            for (const auto& [key, value] : pending_) {
                auto stored = merged.find(key);
                if (stored == merged.end() || !storedWins(key, stored->second, value))
                    merged[key] = value;
            }
            values_ = std::move(merged);
        }
        written = now.found != Found::Damaged || keepDamagedAside(why);
        // Only a good file may become the backup.
        written = written && storage.replace(path_, encodeStore(values_, magic_),
                                             now.found == Found::Good, why);
    }
    if (!written) {
        reportFailure(why);
        return false;
    }
    if (failureReported_)
        logf("store: '%s' is written again; nothing kept in memory was lost", path_.c_str());
    failureReported_ = false;
    pending_.clear();
    return true;
}

// Whatever an unreadable store holds may still be worth something to its owner (a best score
// behind a permission, a file a tool half wrote): never write over it.
bool KeyValueStore::keepDamagedAside(std::string& why) {
    std::string note;
    std::string aside = platformFileStorage().setAside(path_, why, note);
    if (aside.empty()) {
        why = "the unreadable file cannot be kept aside (" + why + "), so it is not written over";
        return false;
    }
    logf("store: kept the unreadable '%s' as '%s'%s%s", path_.c_str(), aside.c_str(),
         note.empty() ? "" : "; ", note.c_str());
    return true;
}

} // namespace engine
