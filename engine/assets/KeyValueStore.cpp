#include "engine/assets/KeyValueStore.h"

#include "engine/assets/FileStorage.h"
#include "engine/core/Log.h"

#include <cstring>

namespace engine {

namespace {

// A store larger than this was not written by us.
constexpr std::size_t kMaxStoreBytes = 16u << 20;

enum class Found { Missing, Damaged, Good };

struct Loaded {
    Found found = Found::Missing;
    StoreValues values;
};

Loaded load(const std::string& path, std::string_view magic) {
    StoredFile file = platformFileStorage().read(path);
    if (file.status == StoredFile::Status::Missing)
        return {};
    if (file.status == StoredFile::Status::Unreadable) {
        logf("store: cannot read '%s': %s", path.c_str(), file.error.c_str());
        return {Found::Damaged, {}};
    }
    if (file.bytes.size() > kMaxStoreBytes) {
        logf("store: '%s' is damaged: too large (%zu bytes)", path.c_str(), file.bytes.size());
        return {Found::Damaged, {}};
    }
    std::string_view text(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
    std::string error;
    auto values = decodeStore(text, magic, error);
    if (!values) {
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
    unsaved_ = false;
    values_.clear();
    if (path_.empty()) {
        log("store: no store file given; values stay in memory");
        return true;
    }

    Loaded main = load(path_, magic_);
    fileIsGood_ = main.found == Found::Good;
    if (fileIsGood_) {
        values_ = std::move(main.values);
        return true;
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
    if (it != values_.end() && std::memcmp(&it->second, &value, sizeof value) == 0 && !unsaved_)
        return;
    values_[key] = value;
    unsaved_ = true;
    save();
}

void KeyValueStore::flush() {
    if (unsaved_)
        save();
}

bool KeyValueStore::save() {
    if (path_.empty())
        return false; // a store in memory only, as open() said
    if (!platformFileStorage().replace(path_, encodeStore(values_, magic_), fileIsGood_)) {
        // Said once: storage that refuses (a full disk, a browser without storage) refuses again
        // at every slider step.
        if (!failureReported_)
            logf("store: the values stay in memory until a write to '%s' succeeds", path_.c_str());
        failureReported_ = true;
        return false;
    }
    failureReported_ = false;
    unsaved_ = false;
    fileIsGood_ = true;
    return true;
}

} // namespace engine
