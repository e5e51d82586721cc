#pragma once
// Reference counting for every engine object: a count that starts at one for the creator,
// an auto-release pool drained once a frame, and Ptr<T>, the intrusive smart pointer that
// every held reference uses.

#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++refCount_; }
    void release();
    // Hands the creator's reference to the pool: the object lives at least until the next drain.
    Ref* autorelease();
    int refCount() const { return refCount_; }

protected:
    Ref() = default;
    virtual ~Ref() = default;

private:
    int refCount_ = 1;
};

// Objects whose creator's reference is dropped at the next drain (the director drains once a
// frame). Each stage owns one (scene/Stage.h); where no stage was made (tools, render tests) the
// process's own pool serves, and the process's default stage uses that one too.
class ReleasePool {
public:
    ReleasePool() = default;
    ReleasePool(const ReleasePool&) = delete;
    ReleasePool& operator=(const ReleasePool&) = delete;
    ~ReleasePool() { drain(); }

    void add(Ref* object) { objects_.push_back(object); }
    // Releases every pooled object once. Objects auto-released while draining wait for the next
    // drain.
    void drain();
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

// The pool in use, reached by name: the current stage's.
class AutoreleasePool {
public:
    static void add(Ref* object) { current().add(object); }
    static void drain() { current().drain(); }
    static std::size_t size() { return current().size(); }

    static ReleasePool& current() { return inUse_ ? *inUse_ : processPool(); }
    // Only the stage switches pools (Stage::setCurrent), so each object is released by the pool
    // of the stage it was made for.
    static void use(ReleasePool& pool) { inUse_ = &pool; }
    static ReleasePool& processPool();

private:
    static inline ReleasePool* inUse_ = nullptr; // the process's own until a stage says otherwise
};

// An owning, intrusive pointer: retains what it holds and releases it when it lets go.
template <class T> class Ptr {
public:
    Ptr() = default;
    Ptr(std::nullptr_t) {}
    Ptr(T* object) : object_(object) {
        if (object_)
            object_->retain();
    }
    Ptr(const Ptr& other) : Ptr(other.object_) {}
    Ptr(Ptr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <class U> Ptr(const Ptr<U>& other) : Ptr(other.get()) {}
    ~Ptr() { reset(); }

    Ptr& operator=(Ptr other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }

    void reset() {
        if (T* old = std::exchange(object_, nullptr))
            old->release();
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    bool operator==(const Ptr& other) const { return object_ == other.object_; }
    bool operator==(const T* other) const { return object_ == other; }

private:
    T* object_ = nullptr;
};

// The factory pattern of every engine and game class: construct, initialise, and hand back the
// object auto-released, or destroy it and hand back nothing when initialisation fails.
template <class T, class Init> T* createAutoreleased(T* object, Init&& init) {
    if (!object)
        return nullptr;
    if (!init(*object)) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

// A list that holds a reference to each of its elements.
template <class T> using RefVector = std::vector<Ptr<T>>;

} // namespace engine
