#include "SDF/Private/ObjectMemory.h"

#include <cstdint>
#include <new>

#include "Common/Allocator.h"
#include "SDF/Private/LoadingLock.h"

namespace qel {
namespace SDF {

namespace {

#if defined(SHEAFMILL_PLAIN_MALLOC)
// In front of every piece: the memory it came from, none for a piece of the general allocator.
// Eight bytes on every platform, so that the piece after it stays 8-byte aligned.
struct alignas(8) PieceHeader {
    ObjectMemory* memory;
};
constexpr std::size_t kHeaderBytes = sizeof(PieceHeader);
static_assert(kHeaderBytes == 8, "the piece header keeps pieces 8-byte aligned");
#else
// A piece finds its memory through its slab (ObjectMemory::MemoryOf).
constexpr std::size_t kHeaderBytes = 0;
#endif

thread_local ObjectMemory* t_current = nullptr;

// The hold on a memory's mutex: pieces may come back on any thread once there are threads.
using MemoryLock = LockOnceThreaded<std::mutex>;

// The size class of a piece of `size` bytes: its block (header included) in 8-byte steps. A
// block holds at least the link of its free list.
std::size_t SizeClass(std::size_t size) {
    return size != 0 ? (size + 7) / 8 : 1;
}

// A piece larger than the memories serve, from the general allocator.
void* FromGeneralAllocator(std::size_t size) {
    if (size > static_cast<std::size_t>(-1) - kHeaderBytes) {
        throw std::bad_alloc();
    }
    void* const block = AllocateBlock(size + kHeaderBytes);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
#if defined(SHEAFMILL_PLAIN_MALLOC)
    static_cast<PieceHeader*>(block)->memory = nullptr;
#endif
    return static_cast<unsigned char*>(block) + kHeaderBytes;
}

}  // namespace

ObjectMemory* ObjectMemory::Create() {
    return new ObjectMemory();
}

ObjectMemory::~ObjectMemory() {
    while (m_slabs != nullptr) {
        SlabHead* const slab = m_slabs;
        m_slabs = slab->next;
        FreeAligned(slab);
    }
}

void ObjectMemory::Release() {
    bool gone = false;
    {
        const MemoryLock lock(m_mutex);
        m_released = true;
        gone = m_in_use == 0;
    }
    if (gone) {
        delete this;
    }
}

#if !defined(SHEAFMILL_PLAIN_MALLOC)
ObjectMemory& ObjectMemory::Outside() {
    // Never released, so that its pieces stay valid until the process ends.
    static ObjectMemory* const memory = new ObjectMemory();
    return *memory;
}
#endif

ObjectMemory* ObjectMemory::MemoryOf(void* block) {
#if defined(SHEAFMILL_PLAIN_MALLOC)
    return static_cast<PieceHeader*>(block)->memory;
#else
    const std::uintptr_t slab = reinterpret_cast<std::uintptr_t>(block) & ~(kSlabBytes - 1);
    return reinterpret_cast<const SlabHead*>(slab)->memory;
#endif
}

void* ObjectMemory::Allocate(std::size_t size) {
    ObjectMemory* const memory = t_current;
    if (memory == nullptr) {
#if defined(SHEAFMILL_PLAIN_MALLOC)
        return FromGeneralAllocator(size);
#else
        return Outside().AllocateHere(size);
#endif
    }
    return memory->AllocateHere(size);
}

void* ObjectMemory::AllocateHere(std::size_t size) {
    if (size > kLargestPiece) {
        return FromGeneralAllocator(size);
    }
    void* const block = TakeBlock(SizeClass(size));
#if defined(SHEAFMILL_PLAIN_MALLOC)
    static_cast<PieceHeader*>(block)->memory = this;
#endif
    return static_cast<unsigned char*>(block) + kHeaderBytes;
}

void ObjectMemory::Free(void* piece, std::size_t size) noexcept {
    if (piece == nullptr) {
        return;
    }
    void* const block = static_cast<unsigned char*>(piece) - kHeaderBytes;
#if defined(SHEAFMILL_PLAIN_MALLOC)
    ObjectMemory* const memory = MemoryOf(block);
#else
    ObjectMemory* const memory = size > kLargestPiece ? nullptr : MemoryOf(block);
#endif
    if (memory == nullptr) {
        FreeBlock(block);
        return;
    }
    if (memory->GiveBlock(block, SizeClass(size))) {
        delete memory;
    }
}

std::size_t ObjectMemory::GetPiecesInUse() const {
    const MemoryLock lock(m_mutex);
    return m_in_use;
}

void* ObjectMemory::TakeBlock(std::size_t size_class) {
    const MemoryLock lock(m_mutex);
    FreePiece*& free_list = m_free[size_class];
    if (free_list != nullptr) {
        FreePiece* const block = free_list;
        free_list = block->next;
        ++m_in_use;
        return block;
    }
    const std::size_t block_bytes = size_class * 8 + kHeaderBytes;
    if (static_cast<std::size_t>(m_bump_end - m_bump) < block_bytes) {
        // The rest of the old slab stays unused: pieces of every size come from the newest one.
        void* const slab = AllocateAligned(kSlabBytes, kSlabBytes);
        if (slab == nullptr) {
            throw std::bad_alloc();
        }
        static_cast<SlabHead*>(slab)->next = m_slabs;
        static_cast<SlabHead*>(slab)->memory = this;
        m_slabs = static_cast<SlabHead*>(slab);
        m_bump = static_cast<unsigned char*>(slab) + kCacheLineSize;
        m_bump_end = static_cast<unsigned char*>(slab) + kSlabBytes;
    }
    void* const block = m_bump;
    m_bump += block_bytes;
    ++m_in_use;
    return block;
}

bool ObjectMemory::GiveBlock(void* block, std::size_t size_class) {
    const MemoryLock lock(m_mutex);
    FreePiece* const piece = static_cast<FreePiece*>(block);
    piece->next = m_free[size_class];
    m_free[size_class] = piece;
    --m_in_use;
    return m_released && m_in_use == 0;
}

ObjectMemory::Scope::Scope(ObjectMemory* memory) : m_previous(t_current) {
#if defined(SHEAFMILL_PLAIN_MALLOC)
    static_cast<void>(memory);
#else
    t_current = memory;
#endif
}

ObjectMemory::Scope::~Scope() {
    t_current = m_previous;
}

}  // namespace SDF
}  // namespace qel
