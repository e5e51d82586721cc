#pragma once
// The persistent store of named 32-bit floats. Every write is on the disk when it returns;
// a damaged file falls back to the backup of the previous good one, then to an empty store, and
// is kept aside (never overwritten) by the first write. A write changes only its own keys, so
// two instances of the game sharing a store keep each other's changes; a key whose value is the
// highest ever reached (a best score) is never lowered by an instance that knows a lower one.
// Main thread only.

#include "engine/assets/StoreFormat.h"

#include <set>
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
    // The keys whose stored value only rises: a write keeps what the store already holds when
    // that is higher (values that are not finite never win). Every other key takes the last
    // writer's value. The application names them; none until then.
    void setHighestKeys(std::set<std::string> keys);
    // Loads the store at `path` through the platform's FileStorage, replacing whatever was open.
    // False when a store existed there but neither it nor its backup could be read, so every key
    // starts absent. A missing store is a fresh one: true. Until a store is opened (or with an
    // empty path) values live in memory only.
    bool open(const std::string& path);
    // 0.0f when absent.
    float getFloat(const std::string& key) const;
    // Durable when it returns: under the store's lock the file is read again, this key changed
    // and the whole written back. When the disk refuses the write, or the lock is held elsewhere
    // longer than the storage waits, the value is still kept in memory (and the first such
    // failure logged); the next write or flush tries again.
    void setFloat(const std::string& key, float value);
    // Writes are already durable; this retries one that failed or had to wait. True when nothing
    // is left waiting to be written.
    bool flush();
    // Reads the file again for what another instance wrote meanwhile (another tab): its values
    // replace the ones in memory, except those changed here and not yet written, and a highest
    // key this instance holds higher, which is written back. True when a value changed.
    bool reload();
    // Empty until a store has been opened.
    const std::string& path() const { return path_; }

private:
    bool save();
    bool keepDamagedAside(std::string& why);
    // Whether `stored`, in the file now, stays instead of `mine` for `key`.
    bool storedWins(const std::string& key, float stored, float mine) const;
    void reportFailure(const std::string& why);

    std::string magic_ = "store";
    std::string path_;
    StoreValues values_;
    StoreValues pending_; // changed here and not yet written
    std::set<std::string> highestKeys_;
    bool writable_ = false;        // a path was given and nothing but a file was found there
    bool failureReported_ = false; // since the last write that succeeded
};

} // namespace engine
