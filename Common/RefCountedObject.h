// Base of objects shared by several owners: an atomic count of holders, and destruction by the
// release that drops the last one.
#pragma once

#include <atomic>
#include <cstdint>

namespace qel {

// A new object starts with count 0: whoever creates it takes the first reference (normally by
// putting it into a RefCountedPtr). The release that drops the last reference replaces the
// count by a negative mark before destroying the object, so a reference asked for while the
// object is being destroyed is refused instead of bringing it back.
class RefCountedObject {
public:
    RefCountedObject() { m_count.store(0, std::memory_order_relaxed); }
    // A copy is a new object with holders of its own; assignment leaves the count alone.
    RefCountedObject(const RefCountedObject&) : RefCountedObject() {}
    RefCountedObject& operator=(const RefCountedObject&) { return *this; }
    virtual ~RefCountedObject() = default;

    // Takes one reference. Returns this object, or null when the object is being destroyed.
    RefCountedObject* AddRef();
    // Gives up one reference and destroys the object when it was the last one. Returns null
    // when this call destroyed the object, else the object.
    RefCountedObject* Release();

    // The name of the concrete class.
    virtual const char* GetTypeName() const = 0;

private:
    std::atomic<std::int32_t> m_count;
};

// Called at the end of the library's terminate sequence; there is nothing to clean up.
void RefCountingTerminateHook();

}  // namespace qel
