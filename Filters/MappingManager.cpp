/*
 * Turns a file position into a chunk and an offset, finds or opens the chunk's slot and copies the
 * bytes out. A reader registers as active first; while it is, and does not wait for the mutex, no
 * slot changes, so a chunk already open is found without holding the mutex. Whatever changes
 * slots, size or handles takes m_mutex and then calls WaitForReaders. Init has to finish before
 * the manager is shared, as it fills slots without the mutex.
 */
#include "Filters/MappingManager.h"

#include <algorithm>
#include <exception>
#include <thread>

#include "Common/Exception.h"
#include "Common/ExceptionKinds.h"
#include "Common/FileSystem.h"
#include "Common/StringPrintf.h"

namespace qel {
namespace Filters {

namespace {

// Counts the calling reader as active for the life of the guard.
class ActiveReader {
public:
    // Registering needs the mutex, so once its holder has seen the readers drain, no new one can
    // start until it lets go. Leaving does not take the mutex, or a holder waiting for readers
    // would wait forever.
    ActiveReader(std::mutex& mutex, std::atomic<std::uint32_t>& counter) : m_counter(counter) {
        const std::lock_guard<std::mutex> lock(mutex);
        ++m_counter;
    }
    ActiveReader(const ActiveReader&) = delete;
    ActiveReader& operator=(const ActiveReader&) = delete;
    ~ActiveReader() { --m_counter; }

private:
    std::atomic<std::uint32_t>& m_counter;
};

// Held during a whole file read, so a waiting thread yields its time slice instead of spinning
// hard. Acquire and release order the accesses of successive holders.
class SpinLockGuard {
public:
    explicit SpinLockGuard(std::atomic<std::uint32_t>& word) : m_word(word) {
        while (m_word.exchange(1, std::memory_order_acquire) != 0) {
            std::this_thread::yield();
        }
    }
    SpinLockGuard(const SpinLockGuard&) = delete;
    SpinLockGuard& operator=(const SpinLockGuard&) = delete;
    ~SpinLockGuard() { m_word.store(0, std::memory_order_release); }

private:
    std::atomic<std::uint32_t>& m_word;
};

}  // namespace

MappingManager::MappingManager(bool writable) : m_writable(writable) {}

MappingManager::~MappingManager() {
    // An exception that left a destructor would end the program.
    try {
        Close();
    } catch (const std::exception&) {
        // Nothing can be reported from here.
    }
}

void MappingManager::Init(const UString& path) {
    m_utf8_path = path.ConvertToUtf8();
    const char* filename = m_utf8_path.c_str();
    if (!PathExists(StringRef(m_utf8_path))) {
        throw Filters::FileException(
            "PathOps::Exists(filename)", 196, "Filters/MappingManager", "Init",
            StringPrintf("MappingManager file not found: %s", filename).c_str());
    }
    if (IsDirectory(StringRef(m_utf8_path))) {
        throw Filters::FileException(
            "!PathOps::IsDirectory(filename)", 199, "Filters/MappingManager", "Init",
            StringPrintf("MappingManager expected file but got a folder: %s", filename).c_str());
    }
    // m_is_open is set only after all steps succeeded; after a failure GetMapping refuses access.
    try {
        CreateCoreHandle();
        // The header and the end with the cross-reference data are read first.
        const std::uint64_t size = m_entire_file_size;
        // The minus one keeps an exact multiple from counting one chunk too many: 8388608 bytes
        // give last chunk 0, 8388609 give 1. Size 0 is handled apart, as it would wrap.
        const std::uint64_t last = size == 0 ? 0 : (size - 1) / kMaxChunkSize;
        InsertMapping(0);
        // Chunk indices are 32 bits wide; a larger file is reached up to where they end.
        if (last != 0 && last < kFreeSlot) {
            InsertMapping(static_cast<std::uint32_t>(last));
        }
        // Stops before the last chunk, which is already open. With four or more chunks all slots
        // are now filled, and the next miss recycles the slot of chunk 0.
        for (std::uint32_t chunk = 1; chunk <= 2 && chunk < last; ++chunk) {
            InsertMapping(chunk);
        }
        m_is_open = true;
    } catch (const std::exception& e) {
        throw Filters::FileException(
            "false", 225, "Filters/MappingManager", "Init",
            StringPrintf("Error opening file: %s\n%s", filename, e.what()).c_str());
    }
}

void MappingManager::CreateCoreHandle() {
    // Chunks are read through handles of their own; this one stays open for PinFileAsOpened.
    m_mapped_file.Reset(OpenFileStream(m_utf8_path, m_writable ? "r+b" : "rb"));
    if (m_mapped_file.Get() == nullptr) {
        throw Filters::FileException("m_mapped_file", 118, "Filters/MappingManager",
                                     "CreateCoreHandle", "failed to open file for read");
    }
    std::FILE* stream = m_mapped_file.Get();
    const bool measured = SeekFileStream(stream, 0, SEEK_END) == 0;
    const std::int64_t size = measured ? TellFileStream(stream) : -1;
    if (size < 0 || SeekFileStream(stream, 0, SEEK_SET) != 0) {
        throw Common::FormatException("m_entire_file_size >= 0", 126, "Filters/MappingManager",
                                      "CreateCoreHandle", "failed to open file for read");
    }
    m_entire_file_size = static_cast<std::uint64_t>(size);
}

std::FILE* MappingManager::OpenChunkStream() const {
    return OpenFileStream(m_utf8_path, m_writable ? "r+b" : "rb");
}

std::uint32_t MappingManager::Read(std::uint8_t* buffer, std::uint64_t position, std::uint32_t n) {
    if (m_entire_file_size == 0) {
        return 0;
    }
    const ActiveReader active(m_mutex, m_active_readers);
    // The result ends with the chunk: 100 bytes asked at position 8388600 give 8, and the caller
    // asks again from 8388608.
    const Mapping mapping = GetMapping(position / kMaxChunkSize);
    const std::uint32_t offset = static_cast<std::uint32_t>(position % kMaxChunkSize);
    // A position at or past the end of the last chunk delivers nothing.
    const std::uint32_t length =
        offset < mapping.chunk_size ? std::min(n, mapping.chunk_size - offset) : 0;
    if (length != 0) {
        CopyChunkImpl(buffer, mapping, offset, length);
    }
    return length;
}

const MappingManager::ChunkSlot* MappingManager::FindSlot(std::uint64_t chunk_index) const {
    for (const ChunkSlot& slot : m_slots) {
        // A free slot carries kFreeSlot as its index, so the stream is tested too. The index is
        // compared in 64 bits, so a huge one cannot match by its low half.
        if (slot.chunk_index == chunk_index && slot.stream.Get() != nullptr) {
            return &slot;
        }
    }
    return nullptr;
}

MappingManager::Mapping MappingManager::GetMapping(std::uint64_t chunk_index) {
    const ChunkSlot* slot = nullptr;
    if (m_is_open && m_entire_file_size != kSizeNotMeasured) {
        slot = FindSlot(chunk_index);
    }
    if (slot == nullptr) {
        // Counted as waiting before the lock is requested: a holder of the mutex in WaitForReaders
        // would otherwise wait for this reader while this reader waits for the mutex.
        ++m_waiting_lockers;
        std::unique_lock<std::mutex> lock(m_mutex);
        WaitForReaders();
        // From here on the reader counts as inside a read again, so after the mutex is released
        // the next holder waits until it has finished with its slot.
        --m_waiting_lockers;
        if (m_entire_file_size == kSizeNotMeasured) {
            UpdateSize(kSizeNotMeasured);
        }
        if (!m_is_open) {
            throw Common::FormatException("m_is_open", 371, "Filters/MappingManager", "GetMapping",
                                          "File is closed, cannot access data");
        }
        // The free-slot mark is no chunk index.
        if (chunk_index > m_entire_file_size / kMaxChunkSize || chunk_index >= kFreeSlot) {
            // Nothing has been changed in the slots yet, so a refused position leaves the open
            // chunks usable.
            throw Common::FormatException("chunk_index <= m_entire_file_size/kMaxChunkSize", 375,
                                          "Filters/MappingManager", "GetMapping",
                                          "Cannot access file at this offset!");
        }
        // Another reader may have opened the same chunk while this one waited for the mutex.
        slot = FindSlot(chunk_index);
        if (slot == nullptr) {
            slot = &InsertMapping(static_cast<std::uint32_t>(chunk_index));
        }
    }
    return Mapping{slot->chunk_size, slot->chunk_index, slot->stream.Get(), slot->spin_lock};
}

// Needs the mutex held and no reader in a slot, except during Init. Slots are recycled in a
// circle, whichever was used last.
const MappingManager::ChunkSlot& MappingManager::InsertMapping(std::uint32_t chunk_index) {
    const std::uint32_t index = m_next_slot;
    ChunkSlot& slot = m_slots[index];
    ChunkSlot spare;
    // The handle moves to a spare and the slot is marked free before anything can fail. If
    // CreateMapping throws, the slot stays empty and m_next_slot stays put, so no half-filled slot
    // can be found.
    spare.stream = std::move(slot.stream);
    slot = ChunkSlot();
    CreateMapping(chunk_index, spare);
    slot.chunk_size = spare.chunk_size;
    slot.chunk_index = spare.chunk_index;
    slot.stream = std::move(spare.stream);
    // The locks live in an array beside the slots because an atomic cannot be assigned along with
    // the rest of a slot.
    slot.spin_lock = &m_spin_locks[index];
    m_next_slot = (index + 1) % kSlotCount;
    return slot;
}

void MappingManager::CreateMapping(std::uint32_t chunk_index, ChunkSlot& spare) {
    const std::uint64_t start = static_cast<std::uint64_t>(chunk_index) * kMaxChunkSize;
    const std::uint64_t size = m_entire_file_size;
    // A chunk that starts right at the end gets size 0: in a file of 16777216 bytes, position
    // 16777216 falls in chunk 2, and Read delivers nothing instead of failing.
    spare.chunk_size = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(kMaxChunkSize, size > start ? size - start : 0));
    spare.chunk_index = chunk_index;
    if (spare.stream.Get() == nullptr) {
        spare.stream.Reset(OpenChunkStream());
    }
    // A handle that did not open and a seek that failed end in the same exception.
    const int seek_result =
        spare.stream.Get() != nullptr
            ? SeekFileStream(spare.stream.Get(), static_cast<std::int64_t>(start), SEEK_SET)
            : -1;
    if (seek_result != 0) {
        throw Common::FormatException("seek_result == 0", 296, "Filters/MappingManager",
                                      "CreateMapping", "file seek failed");
    }
}

void MappingManager::CopyChunkImpl(std::uint8_t* buffer, const Mapping& mapping,
                                   std::uint32_t offset, std::uint32_t length) {
    const SpinLockGuard lock(*mapping.spin_lock);
    // Widened before multiplying: chunk 512 starts at 4294967296, which no longer fits 32 bits.
    const std::int64_t target = static_cast<std::int64_t>(
        static_cast<std::uint64_t>(mapping.chunk_index) * kMaxChunkSize + offset);
    // One positioned read: the chunk's stream is never moved and its buffer never used.
    if (!ReadFileStreamAt(mapping.stream, buffer, length, target)) {
        throw Common::FormatException("actually_read == 1", 421, "Filters/MappingManager",
                                      "CopyChunkImpl", "File read failed");
    }
}

std::uint64_t MappingManager::GetFileSize() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Needed because measuring may close the slots.
    WaitForReaders();
    if (m_entire_file_size == kSizeNotMeasured) {
        UpdateSize(kSizeNotMeasured);
    }
    return m_entire_file_size;
}

std::uint64_t MappingManager::SetFileSize(std::uint64_t requested) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    WaitForReaders();
    // The file was written to: even at an unchanged size its bytes may differ.
    m_generation.fetch_add(1, std::memory_order_acq_rel);
    // Closes the slots only if the size changed, which raises the generation once more; readers
    // compare for equality, so the amount does not matter.
    UpdateSize(requested);
    return m_entire_file_size;
}

std::unique_ptr<PinnedFile> MappingManager::PinFileAsOpened() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    WaitForReaders();
    // Init leaves the generation at 0, and it never goes back there in practice once a close or a
    // resize has raised it.
    if (!m_is_open || GetGeneration() != 0 || m_entire_file_size == kSizeNotMeasured) {
        return nullptr;
    }
    // The core handle is the file as it was opened, measured then.
    return PinnedFile::Pin(m_mapped_file.Get(), m_entire_file_size,
                           UString(StringRef(m_utf8_path)));
}

void MappingManager::CloseAllMappings() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    WaitForReaders();
    // The core handle and m_is_open stay, so the next read measures the path again and reopens its
    // chunk from it.
    CloseSlots();
    m_entire_file_size = kSizeNotMeasured;
}

void MappingManager::Close() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    WaitForReaders();
    CloseSlots();
    m_mapped_file.Reset();
    m_entire_file_size = kSizeNotMeasured;
    m_is_open = false;
}

void MappingManager::WaitForReaders() const {
    // A reader waiting for the mutex is in both counts, so equal counts mean that nobody is using
    // a slot. With three active and two waiting, one is still reading. A thread must not get here
    // from inside a read unless it counted itself as waiting, as GetMapping does.
    while (m_active_readers.load() != m_waiting_lockers.load()) {
        std::this_thread::yield();
    }
}

void MappingManager::UpdateSize(std::uint64_t requested) {
    std::uint64_t size = 0;
    try {
        // The qualified name picks the free function; the member of that name would lock the mutex
        // already held.
        size = qel::GetFileSize(StringRef(m_utf8_path));
    } catch (const std::exception& e) {
        throw Common::FormatException("false", 470, "Filters/MappingManager", "UpdateSize", "%s",
                                      e.what());
    }
    // A request can only lower the size: with 1000 bytes on disk, 800 gives 800 and 2000 gives
    // 1000.
    if (requested != kSizeNotMeasured && requested < size) {
        size = requested;
    }
    // The slots hold chunk sizes worked out from the old size, so they cannot outlive a change. At
    // an equal size the handles stay open.
    if (size != m_entire_file_size) {
        CloseSlots();
        m_entire_file_size = size;
    }
}

void MappingManager::CloseSlots() {
    for (ChunkSlot& slot : m_slots) {
        slot = ChunkSlot();
    }
    m_generation.fetch_add(1, std::memory_order_acq_rel);
}

}  // namespace Filters
}  // namespace qel
