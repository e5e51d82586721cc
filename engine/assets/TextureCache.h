#pragma once
// Textures by asset name, loaded at once or decoded on a few loader threads. Texture objects are
// made and completions run on the main thread only: reference counts are not thread-safe.
// Where no thread may be started (a browser page), asynchronous requests are decoded on the main
// thread instead, a few each frame, so the first frame shows at once and progress is real.
// An image is decoded once however many requests name it while it is on its way.
//
// Asynchronous requests decode straight into a packed form (PackedImage, a thirtieth of the
// pixels' size for the game's pictures): a texture's pixels are restored when it is first drawn
// or read, and packed again once nothing but the cache holds it, so pictures loaded ahead of
// their screen take little room until shown.

#include "engine/core/Ref.h"
#include "engine/render/PackedImage.h"
#include "engine/render/Texture.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace engine {

class TextureCache {
public:
    // The current stage's cache (defined with the stage, scene/Stage.cpp). Code in this layer is
    // handed its cache instead.
    static TextureCache& instance();
    TextureCache() = default;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    ~TextureCache();

    // Loads now; cached by name. nullptr (and a log line) when the image cannot be read. An
    // image already requested asynchronously is not decoded again: its decode is awaited (or,
    // without loader threads, done now) and its completions still arrive in their turn.
    Texture* addImage(const std::string& name);
    Texture* find(const std::string& name) const;

    // nullptr when the image could not be read.
    using Completion = std::function<void(Texture*)>;
    // Decodes on a loader thread (or, without them, inside processCompletions). The completion
    // always runs on the main thread: at once, inside this call, when the image is already
    // cached; otherwise from processCompletions(), also for an image that cannot be read. Each
    // request gets exactly one completion. A request without one (asked ahead, so the decode is
    // on its way when the picture is wanted) logs no failure: the requests with one do.
    void addImageAsync(const std::string& name, Completion done);
    // Main thread, once a frame: caches finished images and runs their completions, and packs
    // the pixels of textures that only the cache holds.
    void processCompletions();
    // Whether a request still waits for its completion (processCompletions has work ahead).
    bool hasPending() const { return !pending_.empty(); }
    // Packs the pixels of every cached texture that only the cache holds; processCompletions
    // does this each frame.
    void packUnused();
    // Bytes the cached textures hold for their pixels, packed or not.
    std::size_t heldBytes() const;
    // For reproducible runs: processCompletions delivers exactly one pending completion per
    // call, in request order, waiting for its decode when needed.
    void setDeterministicDelivery(bool on) { deterministic_ = on; }
    // Off: no thread is started and processCompletions decodes pending requests itself, in
    // request order, at least one a call and more while `budgetSeconds` of the call is unspent
    // (exactly one with deterministic delivery). Set before the first asynchronous request.
    void setLoaderThread(bool available, double budgetSeconds = 0.008) {
        threaded_ = available;
        decodeBudget_ = budgetSeconds;
    }

    // At most this many loader threads; 0 (the default) leaves it to the machine, four at most. A
    // raised limit applies at once to the requests already waiting. The game starts with one, so
    // decoding does not compete with drawing the first frame, and lifts it once that is shown.
    void setLoaderLimit(int limit);
    // While held, processCompletions does nothing: decodes go on, their completions wait. A game
    // whose pictures were asked for ahead holds them until its first frame is shown, which would
    // otherwise be late for completions it does not yet show.
    void setDeliveryHeld(bool held) { held_ = held; }

    // Forgets the cached textures (or the one of that name); whoever holds one keeps it alive.
    void removeAll();
    void remove(const std::string& name);
    // Stops and joins the loader threads and drops pending completions. Safe to call again;
    // a later request starts new loaders.
    void shutdown();

private:
    struct Decoded {
        std::optional<PackedImage> image;
        std::string error; // why there is no image
    };
    struct Request {
        uint64_t id;
        std::string path;
    };
    struct Pending {
        uint64_t decodeId;
        std::string name;
        Completion done;
    };
    // One decode of one image, shared by every request that named it meanwhile. Main thread.
    struct Decode {
        std::string path; // empty for a name outside the asset folder
        std::optional<Decoded> result;
        Ptr<Texture> texture; // made from the result by its first delivery
        int waiting = 0;      // requests not yet delivered
    };

    // Under mutex_.
    void startLoaderIfIdle();
    void startLoader();
    int loaderCount() const; // how many loaders may run now
    void loaderLoop();
    static Decoded decodeFile(const std::string& path);
    // Takes the request `id` back from the loaders' queue; false once a loader has it.
    bool takeQueued(uint64_t id);
    // Moves a loader's result for `id` into its decode; with `wait`, waits for it first.
    bool collect(uint64_t id, Decode& decode, bool wait);
    // The decode's texture, made (and cached under `name`) from its result the first time.
    Ptr<Texture> textureOf(Decode& decode, const std::string& name);
    // Without a loader thread: decodes and delivers the oldest pending requests.
    void decodeOnMainThread();
    // Caches the finished image (unless the name was cached meanwhile) and runs the completion.
    void deliver(Pending pending);
    // What processCompletions delivers this call.
    void deliverFinished();
    static void releaseDecodeBuffers();
    // Logs that `name` gave no texture, unless the same was logged for it last: every sprite of
    // a missing sheet asks again, and one line says it.
    void reportMissing(const std::string& name, const std::string& error);

    std::unordered_map<std::string, Ptr<Texture>> textures_;
    // Main thread only; pending_ in request order.
    std::deque<Pending> pending_;
    std::unordered_map<uint64_t, Decode> decodes_;
    std::unordered_map<std::string, uint64_t> inFlight_;    // name -> its decode, until delivered
    std::unordered_map<std::string, std::string> reported_; // name -> why it gave no texture
    uint64_t nextId_ = 1;
    uint64_t shutdowns_ = 0; // tells a delivery loop that shutdown() ran inside a completion
    bool deterministic_ = false;
    bool held_ = false;
    bool threaded_ = true;
    double decodeBudget_ = 0;

    // Shared with the loader threads, under mutex_.
    std::mutex mutex_;
    std::condition_variable requested_;
    std::condition_variable finished_;
    std::deque<Request> requests_;
    std::map<uint64_t, Decoded> results_;
    bool stopping_ = false;
    int idleLoaders_ = 0;
    int loaderLimit_ = 0;
    std::vector<std::thread> loaders_;
};

} // namespace engine
