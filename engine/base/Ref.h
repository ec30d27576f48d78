#pragma once
// Reference counting. Objects start with one reference owned by their creator;
// `autorelease` hands that reference to the current frame's pool, which drops it
// when the frame ends. Nodes keep references on their children.
#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

namespace eng {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    // Inline: retain and release run in every action step and pointer copy.
    void retain() {
        assert(m_referenceCount > 0 && "retain on a dead object");
        ++m_referenceCount;
    }
    void release() {
        assert(m_referenceCount > 0 && "release on a dead object");
        if (--m_referenceCount == 0) destroy();
    }
    // Hands the creator's reference to the current frame. Returns this.
    Ref* autorelease();
    unsigned getReferenceCount() const { return m_referenceCount; }

    // Number of Ref objects alive right now (all builds; cheap counter).
    static long liveObjectCount();

protected:
    Ref();
    virtual ~Ref();

private:
    void destroy();

    unsigned m_referenceCount = 1;
};

// The per-frame release pool. The engine drains it once at the end of each frame.
class AutoreleasePool {
public:
    static AutoreleasePool& shared();
    void add(Ref* object);
    // Releases every object added so far. Objects added while draining wait for the next drain.
    void drain();
    size_t size() const { return m_objects.size(); }
    bool contains(const Ref* object) const;

private:
    std::vector<Ref*> m_objects;
    std::vector<Ref*> m_draining;  // kept between drains so that a frame allocates nothing
};

// Owning smart pointer over Ref for engine internals: retains on copy, releases on destruction.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : m_ptr(p) {  // NOLINT: implicit by design, it retains
        if (m_ptr) m_ptr->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.m_ptr) {}
    RefPtr(RefPtr&& o) noexcept : m_ptr(std::exchange(o.m_ptr, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() {
        if (m_ptr) m_ptr->release();
    }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(m_ptr, o.m_ptr);
        return *this;
    }
    T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }
    bool operator==(const RefPtr& o) const { return m_ptr == o.m_ptr; }
    bool operator==(const T* p) const { return m_ptr == p; }
    void reset(T* p = nullptr) { *this = RefPtr(p); }

private:
    T* m_ptr = nullptr;
};

}  // namespace eng
