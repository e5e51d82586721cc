#include "engine/assets/TextureCache.h"

#include "engine/assets/FileSystem.h"
#include "engine/core/Log.h"

#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

namespace engine {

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
    std::string path = files::assetPath(name);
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
    uint64_t id = nextId_++;
    std::string path = files::assetPath(name);
    pending_.push_back({id, name, path, std::move(done)});
    if (!threaded_)
        return;

    std::lock_guard lock(mutex_);
    if (path.empty()) {
        results_[id] = Decoded{std::nullopt, "not a valid asset name"};
        return;
    }
    requests_.push_back({id, std::move(path)});
    if (!loader_.joinable())
        startLoader();
    requested_.notify_one();
}

void TextureCache::startLoader() {
    stopping_ = false;
    loader_ = std::thread([this] { loaderLoop(); });
}

void TextureCache::loaderLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        requested_.wait(lock, [this] { return stopping_ || !requests_.empty(); });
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

// The caller logs the outcome; only a damaged image logs from here (its decoder).
TextureCache::Decoded TextureCache::decodeFile(const std::string& path) {
    Decoded decoded;
    if (path.empty()) {
        decoded.error = "not a valid asset name";
        return decoded;
    }
    int readError = 0;
    if (auto bytes = files::tryReadFile(path, readError)) {
        decoded.image = decodeImage(bytes->data(), bytes->size());
        if (!decoded.image)
            decoded.error = "'" + path + "' is not an image it can decode";
    } else {
        decoded.error = "cannot read '" + path + "': " + std::strerror(readError);
    }
    return decoded;
}

void TextureCache::decodeOnMainThread() {
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    uint64_t shutdowns = shutdowns_;
    do {
        Pending next = std::move(pending_.front());
        pending_.pop_front();
        Decoded decoded = decodeFile(next.path);
        deliver(std::move(next), std::move(decoded));
        if (shutdowns_ != shutdowns)
            return; // shut down by the completion: what is left was dropped
    } while (!deterministic_ && !pending_.empty() &&
             std::chrono::duration<double>(Clock::now() - start).count() < decodeBudget_);
}

void TextureCache::deliver(Pending pending, Decoded decoded) {
    Ptr<Texture> texture = find(pending.name);
    if (!texture && decoded.image) {
        texture = Texture::create(std::move(*decoded.image), pending.name);
        textures_[pending.name] = texture;
    }
    if (!texture)
        logf("texture cache: no texture for '%s': %s", pending.name.c_str(), decoded.error.c_str());
    // `texture` keeps the image alive even if the completion empties the cache.
    if (pending.done)
        pending.done(texture.get());
}

void TextureCache::processCompletions() {
    if (pending_.empty())
        return;
    if (!threaded_) {
        decodeOnMainThread();
        return;
    }
    if (deterministic_) {
        Pending next = std::move(pending_.front());
        pending_.pop_front();
        Decoded decoded;
        {
            std::unique_lock lock(mutex_);
            finished_.wait(lock, [&] { return results_.count(next.id) != 0; });
            auto it = results_.find(next.id);
            decoded = std::move(it->second);
            results_.erase(it);
        }
        deliver(std::move(next), std::move(decoded));
        return;
    }

    std::map<uint64_t, Decoded> ready;
    {
        std::lock_guard lock(mutex_);
        ready.swap(results_);
    }
    if (ready.empty())
        return;
    // Taken out first: completions may add requests or shut the cache down.
    std::vector<std::pair<Pending, Decoded>> batch;
    for (auto it = pending_.begin(); it != pending_.end();) {
        auto result = ready.find(it->id);
        if (result == ready.end()) {
            ++it;
            continue;
        }
        batch.emplace_back(std::move(*it), std::move(result->second));
        it = pending_.erase(it);
    }
    uint64_t shutdowns = shutdowns_;
    for (auto& [pending, decoded] : batch) {
        if (shutdowns_ != shutdowns)
            break; // shut down by a completion: the rest are dropped like any pending one
        deliver(std::move(pending), std::move(decoded));
    }
}

void TextureCache::removeAll() {
    textures_.clear();
}

void TextureCache::shutdown() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        requests_.clear();
    }
    requested_.notify_all();
    if (loader_.joinable())
        loader_.join();
    {
        std::lock_guard lock(mutex_);
        results_.clear();
    }
    ++shutdowns_;
    // Destroyed after the cache is consistent: a completion's captures may run code of their own.
    std::deque<Pending> dropped;
    dropped.swap(pending_);
}

} // namespace engine
