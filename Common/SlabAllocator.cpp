/*
 * Serves each request by advancing the offset in the newest slab, and chains a further slab in
 * front when the room runs out. The chain through Slab::next is what ReleaseAll later walks,
 * newest first, to hand back both pooled and malloc'ed slabs.
 */
#include "Common/SlabAllocator.h"

#include <cstdlib>
#include <new>

#include "Common/ExceptionKinds.h"

namespace qel {

namespace {

// The largest request whose rounded size and slab head still fit a 32-bit slab size.
constexpr std::uint32_t kLargestRequest = 0xFFFFFFFFu - Slab::SlabSize() - 7;

}  // namespace

SlabAllocator::SlabAllocator(std::uint32_t slab_size) : m_slab_size(slab_size) {}

SlabAllocator::SlabAllocator(SlabPool& pool) : m_pool(&pool), m_slab_size(pool.GetSlabSize()) {}

void* SlabAllocator::Allocate(std::uint32_t n) {
    if (n > kLargestRequest) {
        throw Common::BadAllocException("n <= kLargestRequest", 23, "Common/SlabAllocator",
                                        "Allocate", "Bad Allocation", n);
    }
    // Rounds up to a multiple of 8: 13 becomes 20 & ~7 = 16. The check above keeps the addition
    // from wrapping.
    const std::uint32_t m = (n + 7) & ~7u;
    // Room left in the old slab is not used again once a newer one is current.
    if (m_current == nullptr || m_current->size - m_current->used < m) {
        Slab* const pooled = m_pool != nullptr ? m_pool->TakeSlab(m_current, m) : nullptr;
        if (pooled != nullptr) {
            m_current = pooled;
        } else {
            // With 4096-byte slabs, a piece of 5000 bytes gets a slab of 5016.
            const std::uint32_t bytes =
                m + Slab::SlabSize() > m_slab_size ? m + Slab::SlabSize() : m_slab_size;
            void* const block = std::malloc(bytes);
            if (block == nullptr) {
                throw Common::BadAllocException("block != 0", 36, "Common/SlabAllocator",
                                                "Allocate", "Bad Allocation", bytes);
            }
            m_current = ::new (block) Slab{m_current, bytes, Slab::SlabSize()};
        }
    }
    void* const piece = reinterpret_cast<unsigned char*>(m_current) + m_current->used;
    m_current->used += m;
    return piece;
}

void SlabAllocator::ReleaseAll() {
    while (m_current != nullptr) {
        Slab* const slab = m_current;
        // Read before the slab goes, since ReturnSlab relinks or frees it.
        m_current = slab->next;
        if (m_pool != nullptr) {
            m_pool->ReturnSlab(slab);
        } else {
            std::free(slab);
        }
    }
}

}  // namespace qel
