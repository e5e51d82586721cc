#pragma once
// Textures by asset name, loaded at once or decoded on one loader thread. Texture objects are
// made and completions run on the main thread only: reference counts are not thread-safe.
// Where no thread may be started (a browser page), asynchronous requests are decoded on the main
// thread instead, a few each frame, so the first frame shows at once and progress is real.

#include "engine/core/Ref.h"
#include "engine/render/Image.h"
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

    // Loads now; cached by name. nullptr (and a log line) when the image cannot be read.
    Texture* addImage(const std::string& name);
    Texture* find(const std::string& name) const;

    // nullptr when the image could not be read.
    using Completion = std::function<void(Texture*)>;
    // Decodes on the loader thread (or, without one, inside processCompletions). The completion
    // always runs on the main thread: at once, inside this call, when the image is already
    // cached; otherwise from processCompletions(), also for an image that cannot be read. Each
    // request gets exactly one completion.
    void addImageAsync(const std::string& name, Completion done);
    // Main thread, once a frame: caches finished images and runs their completions.
    void processCompletions();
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

    // Forgets the cached textures; whoever holds one keeps it alive.
    void removeAll();
    // Stops and joins the loader thread and drops pending completions. Safe to call again;
    // a later request starts a new loader.
    void shutdown();

private:
    struct Decoded {
        std::optional<Image> image;
        std::string error; // why there is no image
    };
    struct Request {
        uint64_t id;
        std::string path;
    };
    struct Pending {
        uint64_t id;
        std::string name;
        std::string path; // empty for a name outside the asset folder
        Completion done;
    };

    void startLoader();
    void loaderLoop();
    static Decoded decodeFile(const std::string& path);
    // Without a loader thread: decodes and delivers the oldest pending requests.
    void decodeOnMainThread();
    // Caches the finished image (unless the name was cached meanwhile) and runs the completion.
    void deliver(Pending pending, Decoded decoded);

    std::unordered_map<std::string, Ptr<Texture>> textures_;
    // Main thread only, in request order.
    std::deque<Pending> pending_;
    uint64_t nextId_ = 1;
    uint64_t shutdowns_ = 0; // tells a delivery loop that shutdown() ran inside a completion
    bool deterministic_ = false;
    bool threaded_ = true;
    double decodeBudget_ = 0;

    // Shared with the loader thread, under mutex_.
    std::mutex mutex_;
    std::condition_variable requested_;
    std::condition_variable finished_;
    std::deque<Request> requests_;
    std::map<uint64_t, Decoded> results_;
    bool stopping_ = false;
    std::thread loader_;
};

} // namespace engine
