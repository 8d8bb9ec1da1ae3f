// The reader of resource files that pack many named items into compressed chunks: three
// CRC-checked records (entries, scrambled names, chunks), items looked up by name and decoded
// one chunk at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Common/StringRef.h"

namespace qel {

// The container reads the caller's bytes in place; the caller keeps them alive as long as the
// container. Decoded chunks stay cached for the life of the container. Given a mutex (not
// owned), every lookup runs under it and the container may be shared by threads.
//
// A record is a 32-bit little-endian payload length L, the payload, fill bytes up to a multiple
// of 4, and the CRC-32 of the payload. An entry is four 32-bit values: the name's offset in the
// names block, the chunk's offset in the chunks block, and the item's offset and length in the
// decoded chunk. A chunk runs from its offset to the next larger chunk offset of any entry (or
// the end of the block); its first byte is the method: 0 stored, 1 zlib, 2 LZMA, 3 Brotli, any
// other byte stored.
class ChunkedFileContainer {
public:
    // The key that scrambles every complete 4-byte group of the names block (shared with the
    // tool that packs the files).
    static constexpr std::uint8_t kNameKey[4] = {0x5A, 0xC3, 0x96, 0x3E};

    // Reads and checks the records and builds the index. Raises "CRC check failed, bad chunked
    // data" for a record whose CRC differs or that runs past the bytes, "unexpected data:
    // compressed chunks not in correct format" for bytes after the third record and for an
    // entry whose name or chunk offset lies outside its block.
    ChunkedFileContainer(const std::uint8_t* data, std::size_t length, std::mutex* mutex);
    ~ChunkedFileContainer();
    ChunkedFileContainer(const ChunkedFileContainer&) = delete;
    ChunkedFileContainer& operator=(const ChunkedFileContainer&) = delete;

    // The bytes of the item (of the later entry when two have the name), cut at the end of its
    // decoded chunk (empty when it starts past it); an empty view when no entry has the name.
    // Decoder errors pass.
    StringRef ReadChunk(StringRef name);
    bool HasChunk(StringRef name);

private:
    struct Entry {
        std::uint32_t name_offset;
        std::uint32_t chunk_offset;
        std::uint32_t item_offset;
        std::uint32_t item_length;
    };
    struct IndexItem {
        std::uint32_t entry;
        const char* name;
        std::uint32_t length;
    };
    struct CachedChunk {
        bool filled = false;
        std::vector<std::uint8_t> bytes;
    };

    // The entry of the name, or none.
    const Entry* FindEntry(StringRef name) const;
    // The decoded bytes of chunk i (in place for a stored chunk).
    StringRef FetchChunk(std::size_t i);

    std::vector<char> m_names;
    // One item per distinct name, sorted by name bytes (a name that begins a longer one first).
    std::vector<IndexItem> m_index;
    std::vector<std::uint32_t> m_chunk_offsets;
    std::vector<CachedChunk> m_cache;
    std::vector<Entry> m_entries;
    const std::uint8_t* m_data = nullptr;
    std::size_t m_data_length = 0;
    std::mutex* m_mutex;
};

}  // namespace qel
