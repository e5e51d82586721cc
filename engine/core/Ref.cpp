#include "engine/core/Ref.h"

#include <cassert>

namespace engine {

void Ref::release() {
    assert(refCount_ > 0);
    if (--refCount_ == 0)
        delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::add(this);
    return this;
}

void ReleasePool::drain() {
    std::vector<Ref*> batch;
    batch.swap(objects_);
    for (Ref* object : batch)
        object->release();
}

ReleasePool& AutoreleasePool::processPool() {
    // Never destroyed: objects may be auto-released while other statics are torn down at exit.
    static ReleasePool* pool = new ReleasePool;
    return *pool;
}

} // namespace engine
