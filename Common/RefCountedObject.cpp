#include "Common/RefCountedObject.h"

namespace qel {

namespace {

// The count of an object whose destruction has begun.
constexpr std::int32_t kDestructionMark = -1234567;

}  // namespace

RefCountedObject* RefCountedObject::AddRef() {
    return m_count.fetch_add(1) >= 0 ? this : nullptr;
}

RefCountedObject* RefCountedObject::Release() {
    std::int32_t count = m_count.load();
    for (;;) {
        if (count == 1) {
            // Only the release that moves the count from 1 to the mark destroys the object.
            if (m_count.compare_exchange_weak(count, kDestructionMark)) {
                delete this;
                return nullptr;
            }
        } else if (m_count.compare_exchange_weak(count, count - 1)) {
            return this;
        }
    }
}

void RefCountingTerminateHook() {}

}  // namespace qel
