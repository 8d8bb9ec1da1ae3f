/*
 * Lends slabs from a last-in, first-out list and never allocates one itself: the list starts empty
 * and fills only through ReturnSlab.
 */
#include "Common/SlabPool.h"

#include <cstdlib>

#include "Common/Exception.h"

namespace qel {

SlabPool::SlabPool(std::uint32_t slab_size) : m_slab_size(slab_size) {
    if (slab_size <= Slab::SlabSize()) {
        throw Common::FormatException("slab_size > Slab::SlabSize()", 19, "Common/SlabPool",
                                      "SlabPool",
                                      "Slab size must be greater than the size of the slab header");
    }
}

Slab* SlabPool::TakeSlab(Slab* next, std::uint32_t m) {
    // The constructor's check keeps this subtraction from wrapping; a 4096-byte slab takes up to
    // 4080 bytes.
    if (m_head == nullptr || m_slab_size - Slab::SlabSize() < m) {
        return nullptr;
    }
    Slab* const slab = m_head;
    m_head = slab->next;
    slab->next = next;
    return slab;
}

void SlabPool::ReturnSlab(Slab* slab) {
    if (slab == nullptr) {
        return;
    }
    // An allocator also returns the larger slabs it made for big requests; keeping them would
    // break the single-size rule TakeSlab relies on.
    if (slab->size != m_slab_size) {
        std::free(slab);
        return;
    }
    slab->used = Slab::SlabSize();
    slab->next = m_head;
    m_head = slab;
}

void SlabPool::FreeAll() {
    while (m_head != nullptr) {
        Slab* const slab = m_head;
        m_head = slab->next;
        std::free(slab);
    }
}

}  // namespace qel
