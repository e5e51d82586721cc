#include "engine/core/Ref.h"

#include <cassert>

namespace engine {

namespace {
std::vector<Ref*>& pooled() {
    static std::vector<Ref*> objects;
    return objects;
}
} // namespace

void Ref::release() {
    assert(refCount_ > 0);
    if (--refCount_ == 0)
        delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::add(this);
    return this;
}

void AutoreleasePool::add(Ref* object) {
    pooled().push_back(object);
}

void AutoreleasePool::drain() {
    std::vector<Ref*> batch;
    batch.swap(pooled());
    for (Ref* object : batch)
        object->release();
}

std::size_t AutoreleasePool::size() {
    return pooled().size();
}

} // namespace engine
