#include "engine/base/Ref.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace eng {

namespace {
// Atomic because textures may be created on the loader thread's behalf.
std::atomic<long> g_liveObjects{0};
}  // namespace

Ref::Ref() { ++g_liveObjects; }

Ref::~Ref() { --g_liveObjects; }

void Ref::destroy() { delete this; }

Ref* Ref::autorelease() {
    AutoreleasePool::shared().add(this);
    return this;
}

long Ref::liveObjectCount() { return g_liveObjects.load(); }

AutoreleasePool& AutoreleasePool::shared() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* object) { m_objects.push_back(object); }

void AutoreleasePool::drain() {
    // Destructors may autorelease new objects; those belong to the next frame.
    // A drain inside a drain (a destructor that drains) gets a list of its own.
    std::vector<Ref*> objects;
    objects.swap(m_draining);
    objects.swap(m_objects);
    for (Ref* object : objects) object->release();
    objects.clear();
    if (objects.capacity() > m_draining.capacity()) objects.swap(m_draining);
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

}  // namespace eng
