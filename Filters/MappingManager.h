// Reads a large file in chunks of 8 MiB for the mapped-file filters that share it. Up to four
// chunks are open at a time, each on a stream handle of its own, so that readers can jump
// between regions of the file (and copies on several threads can read different chunks at
// once) without moving one handle back and forth.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "Common/UString.h"
#include "Filters/FileStream.h"
#include "Filters/PinnedFile.h"

namespace qel {
namespace Filters {

// Reads of different chunks run in parallel; reads of one chunk are serialised by the spin lock
// of its slot. Opening or recycling a slot, measuring, resizing and closing take the mutex and
// wait until every reader still inside a read is itself waiting for the mutex, so that no slot
// is in use while it changes.
class MappingManager {
public:
    static constexpr std::uint32_t kMaxChunkSize = 8388608;
    static constexpr std::uint64_t kSizeNotMeasured = ~std::uint64_t(0);

    // Chunk handles of a writable manager are opened with "r+b", else with "rb".
    explicit MappingManager(bool writable);
    MappingManager(const MappingManager&) = delete;
    MappingManager& operator=(const MappingManager&) = delete;
    ~MappingManager();

    // Opens the file, measures it and opens its first chunks: 0, the last, then 1 and 2.
    void Init(const UString& path);
    // Copies up to n bytes from `position` into buffer and returns their count, which ends at
    // the chunk boundary (and at the end of the file).
    std::uint32_t Read(std::uint8_t* buffer, std::uint64_t position, std::uint32_t n);
    // The file size, measured when it is not known.
    std::uint64_t GetFileSize();
    // Takes `requested` as the file size, cut to the size on disk (kSizeNotMeasured: the size
    // on disk), and returns the size taken.
    std::uint64_t SetFileSize(std::uint64_t requested);
    // Closes the chunk handles and forgets the size; the next read measures the file again.
    void CloseAllMappings();
    // Closes everything; later reads fail with "File is closed, cannot access data".
    void Close();
    // A reader of the file as it was opened that keeps reading it when the path is given a new
    // file; none once the file may have changed under the manager (its generation is no longer
    // 0), or when PinnedFile::Pin gives none.
    std::unique_ptr<PinnedFile> PinFileAsOpened();
    // Raised each time the file may have changed under the manager (the chunks closed, the size
    // taken anew): bytes a reader keeps are those of the file only while it stays the same.
    std::uint64_t GetGeneration() const { return m_generation.load(std::memory_order_acquire); }

private:
    static constexpr std::uint32_t kSlotCount = 4;
    static constexpr std::uint32_t kFreeSlot = 0xFFFFFFFFu;

    struct ChunkSlot {
        std::uint32_t chunk_size = 0;
        std::uint32_t chunk_index = kFreeSlot;
        OwnedFileStream stream;
        std::atomic<std::uint32_t>* spin_lock = nullptr;
    };
    // What a reader uses of a slot; valid while the reader counts as active.
    struct Mapping {
        std::uint32_t chunk_size;
        std::uint32_t chunk_index;
        std::FILE* stream;
        std::atomic<std::uint32_t>* spin_lock;
    };

    void CreateCoreHandle();
    std::FILE* OpenChunkStream() const;
    Mapping GetMapping(std::uint64_t chunk_index);
    // The slot holding the chunk; null when none does.
    const ChunkSlot* FindSlot(std::uint64_t chunk_index) const;
    // Recycles the next slot in turn, keeping its handle, for the chunk.
    const ChunkSlot& InsertMapping(std::uint32_t chunk_index);
    void CreateMapping(std::uint32_t chunk_index, ChunkSlot& spare);
    static void CopyChunkImpl(std::uint8_t* buffer, const Mapping& mapping, std::uint32_t offset,
                              std::uint32_t length);
    // With the mutex held: waits until every active reader is waiting for the mutex.
    void WaitForReaders() const;
    // With the mutex held and the readers waiting.
    void UpdateSize(std::uint64_t requested);
    void CloseSlots();

    std::mutex m_mutex;
    std::string m_utf8_path;
    bool m_writable;
    OwnedFileStream m_mapped_file;  // the core handle, opened at Init
    std::atomic<std::uint64_t> m_entire_file_size{kSizeNotMeasured};
    std::atomic<std::uint32_t> m_active_readers{0};
    std::atomic<std::uint32_t> m_waiting_lockers{0};
    std::array<ChunkSlot, kSlotCount> m_slots;
    std::array<std::atomic<std::uint32_t>, kSlotCount> m_spin_locks{};
    std::uint32_t m_next_slot = 0;
    std::atomic<bool> m_is_open{false};
    std::atomic<std::uint64_t> m_generation{0};
};

}  // namespace Filters
}  // namespace qel
