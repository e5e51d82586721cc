#include "engine/assets/TextureCache.h"

#include "engine/assets/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/ReadFile.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <utility>

namespace engine {

namespace {

// Up to four, leaving a core to the main thread: the start-up pictures decode in about a third
// of the time one loader takes (past four the largest picture's own decode is the limit). The
// game holds all but one back until its first frame is shown (setLoaderLimit).
int machineLoaderLimit() {
    unsigned cores = std::thread::hardware_concurrency();
    return cores <= 1 ? 1 : static_cast<int>(std::clamp(cores - 1, 2u, 4u));
}

} // namespace

TextureCache::~TextureCache() {
    shutdown();
}

Texture* TextureCache::find(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

Texture* TextureCache::addImage(const std::string& name) {
    if (Texture* cached = find(name))
        return cached;
    if (auto flying = inFlight_.find(name); flying != inFlight_.end()) {
        Decode& decode = decodes_.at(flying->second);
        if (threaded_ && !takeQueued(flying->second))
            collect(flying->second, decode, /*wait=*/true);
        if (!decode.result)
            decode.result = decodeFile(decode.path);
        if (Ptr<Texture> texture = textureOf(decode, name))
            return texture.get(); // cached by textureOf
        reportMissing(name, decode.result->error);
        return nullptr;
    }
    std::string path = file_system::assetPath(name);
    if (path.empty())
        return nullptr;
    std::optional<Image> image = loadImageFile(path); // logs why it failed
    if (!image)
        return nullptr;
    Texture* texture = Texture::create(std::move(*image), name);
    textures_[name] = texture;
    return texture;
}

void TextureCache::addImageAsync(const std::string& name, Completion done) {
    if (Ptr<Texture> cached = find(name)) {
        if (done)
            done(cached.get());
        return;
    }
    if (auto flying = inFlight_.find(name); flying != inFlight_.end()) {
        ++decodes_.at(flying->second).waiting;
        pending_.push_back({flying->second, name, std::move(done)});
        return;
    }
    uint64_t id = nextId_++;
    Decode& decode = decodes_[id];
    decode.path = file_system::assetPath(name);
    decode.waiting = 1;
    inFlight_[name] = id;
    pending_.push_back({id, name, std::move(done)});
    if (!threaded_)
        return;
    if (decode.path.empty()) {
        decode.result = Decoded{std::nullopt, "not a valid asset name"};
        return;
    }

    std::lock_guard lock(mutex_);
    requests_.push_back({id, decode.path});
    startLoaderIfIdle();
    requested_.notify_one();
}

void TextureCache::setLoaderLimit(int limit) {
    std::lock_guard lock(mutex_);
    loaderLimit_ = std::max(limit, 0);
    // As many more loaders as the waiting requests can keep busy, each taking one of them.
    std::size_t takers = static_cast<std::size_t>(idleLoaders_);
    while (static_cast<int>(loaders_.size()) < loaderCount() && requests_.size() > takers) {
        startLoader();
        ++takers;
    }
}

int TextureCache::loaderCount() const {
    return loaderLimit_ > 0 ? std::min(loaderLimit_, machineLoaderLimit()) : machineLoaderLimit();
}

void TextureCache::startLoaderIfIdle() {
    if (idleLoaders_ == 0 && static_cast<int>(loaders_.size()) < loaderCount())
        startLoader();
}

void TextureCache::startLoader() {
    if (loaders_.empty())
        stopping_ = false;
    loaders_.emplace_back([this] { loaderLoop(); });
}

void TextureCache::loaderLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idleLoaders_;
        requested_.wait(lock, [this] { return stopping_ || !requests_.empty(); });
        --idleLoaders_;
        if (stopping_)
            return;
        Request request = std::move(requests_.front());
        requests_.pop_front();
        lock.unlock();

        Decoded decoded = decodeFile(request.path);
        lock.lock();
        results_[request.id] = std::move(decoded);
        finished_.notify_all();
    }
}

// The caller logs the outcome, with the reason: a loader thread must not log.
TextureCache::Decoded TextureCache::decodeFile(const std::string& path) {
    Decoded decoded;
    if (path.empty()) {
        decoded.error = "not a valid asset name";
        return decoded;
    }
    int readError = 0;
    if (auto bytes = file_system::tryReadFile(path, kMaxImageFileBytes, readError)) {
        std::string reason;
        decoded.image = decodeImagePacked(bytes->data(), bytes->size(), reason);
        if (!decoded.image)
            decoded.error = "'" + path + "' is not an image it can decode: " + reason;
    } else {
        decoded.error = "cannot read '" + path + "': " + readErrorText(readError);
    }
    return decoded;
}

// A request no loader has started yet is no reason to wait behind the whole queue.
bool TextureCache::takeQueued(uint64_t id) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(requests_.begin(), requests_.end(),
                           [id](const Request& request) { return request.id == id; });
    if (it == requests_.end())
        return false;
    requests_.erase(it);
    return true;
}

bool TextureCache::collect(uint64_t id, Decode& decode, bool wait) {
    if (decode.result)
        return true;
    std::unique_lock lock(mutex_);
    if (wait)
        finished_.wait(lock, [&] { return results_.count(id) != 0; });
    auto it = results_.find(id);
    if (it == results_.end())
        return false;
    decode.result = std::move(it->second);
    results_.erase(it);
    return true;
}

Ptr<Texture> TextureCache::textureOf(Decode& decode, const std::string& name) {
    if (!decode.texture)
        decode.texture = find(name);
    if (!decode.texture && decode.result && decode.result->image) {
        decode.texture = Texture::create(std::move(*decode.result->image), name);
        decode.result->image.reset();
        textures_[name] = decode.texture;
        reported_.erase(name); // a later failure is news again
    }
    return decode.texture;
}

void TextureCache::decodeOnMainThread() {
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    uint64_t shutdowns = shutdowns_;
    do {
        Pending next = std::move(pending_.front());
        pending_.pop_front();
        Decode& decode = decodes_.at(next.decodeId);
        if (!decode.result)
            decode.result = decodeFile(decode.path);
        deliver(std::move(next));
        if (shutdowns_ != shutdowns)
            return; // shut down by the completion: what is left was dropped
    } while (!deterministic_ && !pending_.empty() &&
             std::chrono::duration<double>(Clock::now() - start).count() < decodeBudget_);
}

void TextureCache::reportMissing(const std::string& name, const std::string& error) {
    auto [said, added] = reported_.try_emplace(name, error);
    if (!added && said->second == error)
        return;
    said->second = error;
    logf("texture cache: no texture for '%s': %s", name.c_str(), error.c_str());
}

void TextureCache::deliver(Pending pending) {
    auto it = decodes_.find(pending.decodeId);
    Decode& decode = it->second;
    // `texture` keeps the image alive even if the completion empties the cache.
    Ptr<Texture> texture = textureOf(decode, pending.name);
    // A request without a completion (one made ahead) leaves the telling to the requests made
    // with one: a picture that cannot be read is logged once, not once more for the early ask.
    if (!texture && pending.done)
        reportMissing(pending.name, decode.result->error);
    if (auto flying = inFlight_.find(pending.name);
        flying != inFlight_.end() && flying->second == pending.decodeId)
        inFlight_.erase(flying); // a later request finds the cached texture, or tries afresh
    if (--decode.waiting == 0)
        decodes_.erase(it);
    if (pending.done)
        pending.done(texture.get());
}

void TextureCache::processCompletions() {
    if (held_)
        return;
    packUnused();
    if (pending_.empty())
        return;
    deliverFinished();
    if (pending_.empty())
        releaseDecodeBuffers();
}

void TextureCache::packUnused() {
    for (auto& [name, texture] : textures_)
        if (texture->refCount() == 1 && !texture->packed())
            texture->pack();
}

std::size_t TextureCache::heldBytes() const {
    std::size_t bytes = 0;
    for (const auto& [name, texture] : textures_)
        bytes += texture->heldBytes();
    return bytes;
}

void TextureCache::deliverFinished() {
    if (!threaded_) {
        decodeOnMainThread();
        return;
    }
    if (deterministic_) {
        Pending next = std::move(pending_.front());
        pending_.pop_front();
        collect(next.decodeId, decodes_.at(next.decodeId), /*wait=*/true);
        deliver(std::move(next));
        return;
    }

    {
        std::lock_guard lock(mutex_);
        for (auto& [id, decoded] : results_)
            if (auto decode = decodes_.find(id); decode != decodes_.end())
                decode->second.result = std::move(decoded);
        results_.clear();
    }
    // Taken out first: completions may add requests or shut the cache down.
    std::vector<Pending> batch;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (!decodes_.at(it->decodeId).result) {
            ++it;
            continue;
        }
        batch.push_back(std::move(*it));
        it = pending_.erase(it);
    }
    uint64_t shutdowns = shutdowns_;
    for (Pending& pending : batch) {
        if (shutdowns_ != shutdowns)
            break; // shut down by a completion: the rest are dropped like any pending one
        deliver(std::move(pending));
    }
}

// Decodes leave freed buffers of megabytes in the allocator's pools, one pool a loader thread;
// once nothing is pending they are handed back to the system rather than kept resident.
void TextureCache::releaseDecodeBuffers() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void TextureCache::removeAll() {
    textures_.clear();
}

void TextureCache::remove(const std::string& name) {
    textures_.erase(name);
}

void TextureCache::shutdown() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        requests_.clear();
    }
    requested_.notify_all();
    for (std::thread& loader : loaders_)
        loader.join();
    loaders_.clear();
    {
        std::lock_guard lock(mutex_);
        results_.clear();
        idleLoaders_ = 0;
    }
    ++shutdowns_;
    decodes_.clear();
    inFlight_.clear();
    // Destroyed after the cache is consistent: a completion's captures may run code of their own.
    std::deque<Pending> dropped;
    dropped.swap(pending_);
}

} // namespace engine
