#pragma once
// The persistent store of named 32-bit floats. Every write is on the disk when it returns;
// a damaged file falls back to the backup of the previous good one, then to an empty store, and
// is kept aside (never overwritten) by the first write. A write changes only its own keys, so
// two instances of the game sharing a store keep each other's changes. Main thread only.

#include "engine/assets/StoreFormat.h"

#include <string>

namespace engine {

class KeyValueStore {
public:
    // The current stage's store (defined with the stage, scene/Stage.cpp).
    static KeyValueStore& instance();
    KeyValueStore() = default;
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // The first word of the file's first line, which tells our stores from other files. The
    // application names it (the platform passes it on before open); "store" until then.
    void setMagic(std::string magic);
    // Loads the store at `path` through the platform's FileStorage, replacing whatever was open.
    // False when a store existed there but neither it nor its backup could be read, so every key
    // starts absent. A missing store is a fresh one: true. Until a store is opened (or with an
    // empty path) values live in memory only.
    bool open(const std::string& path);
    // 0.0f when absent.
    float getFloat(const std::string& key) const;
    // Durable when it returns: under the store's lock the file is read again, this key changed
    // and the whole written back. When the disk refuses the write the value is still kept in
    // memory (and logged); the next write or flush tries again.
    void setFloat(const std::string& key, float value);
    // Writes are already durable; this retries one that failed.
    void flush();
    // Empty until a store has been opened.
    const std::string& path() const { return path_; }

private:
    bool save();
    bool keepDamagedAside();

    std::string magic_ = "store";
    std::string path_;
    StoreValues values_;
    StoreValues pending_;          // changed here and not yet written
    bool writable_ = false;        // a path was given and nothing but a file was found there
    bool failureReported_ = false; // since the last write that succeeded
};

} // namespace engine
