// The holder of one reference to a RefCountedObject (or to a class derived from it).
#pragma once

#include <utility>

#include "Common/RefCountedObject.h"

namespace qel {

// A non-empty holder owns exactly one unit of its object's count. A holder taken from an object
// that is being destroyed stays empty. One holder must not be used by two threads at once;
// different holders of one object may be copied and dropped on different threads.
template <class T>
class RefCountedPtr {
public:
    RefCountedPtr() = default;
    explicit RefCountedPtr(T* object) : m_object(Acquire(object)) {}
    RefCountedPtr(const RefCountedPtr& other) : m_object(Acquire(other.m_object)) {}
    template <class U>
    RefCountedPtr(const RefCountedPtr<U>& other) : m_object(Acquire(other.Get())) {}
    // Takes over the other holder's reference (as from a factory that returns a holder).
    RefCountedPtr(RefCountedPtr&& other) noexcept : m_object(other.m_object) {
        other.m_object = nullptr;
    }
    ~RefCountedPtr() { Reset(); }

    // The new reference is taken before the old one is released, so assigning a holder to
    // itself is safe.
    RefCountedPtr& operator=(const RefCountedPtr& other) { return Assign(other.m_object); }
    RefCountedPtr& operator=(T* object) { return Assign(object); }
    RefCountedPtr& operator=(RefCountedPtr&& other) noexcept {
        RefCountedPtr taken(std::move(other));
        std::swap(m_object, taken.m_object);
        return *this;
    }

    // Releases the held object, if any, and becomes empty.
    void Reset() { Assign(nullptr); }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    static T* Acquire(T* object) { return object && object->AddRef() ? object : nullptr; }

    RefCountedPtr& Assign(T* object) {
        T* taken = Acquire(object);
        T* held = m_object;
        m_object = taken;
        if (held) {
            held->Release();
        }
        return *this;
    }

    T* m_object = nullptr;
};

}  // namespace qel
