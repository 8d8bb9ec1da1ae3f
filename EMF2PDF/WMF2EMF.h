// The translation of WMF pictures into EMF records: a synthetic header over a reference device of
// 16384 by 16384 pixels (one pixel a WMF unit at the picture's units per inch), each WMF record
// as EMF records with the object indexes, the y flip of a negative window extent and the box of
// what is drawn kept on the way, and the header's bounds, frame and counts filled in at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Common/AlignedBuffer.h"
#include "EMF2PDF/WMFHeader.h"

namespace qel {
namespace PDF {
namespace EMF {

// The EMF bytes of a translation: a 16-byte-aligned block and the count of its bytes that hold
// records (nBytes). Moves, never copies; the bytes after the count are no part of the stream.
class EMFBytes {
public:
    EMFBytes() = default;
    EMFBytes(EMFBytes&& other) noexcept { Swap(other); }
    EMFBytes& operator=(EMFBytes&& other) noexcept {
        Swap(other);
        return *this;
    }
    EMFBytes(const EMFBytes&) = delete;
    EMFBytes& operator=(const EMFBytes&) = delete;

    const std::uint8_t* Data() const { return m_block.GetData(); }
    std::size_t Size() const { return m_size; }

private:
    friend class WMF2EMF;
    void Swap(EMFBytes& other) noexcept {
        m_block.Swap(other.m_block);
        std::swap(m_size, other.m_size);
    }

    AlignedBuffer<16> m_block;
    std::size_t m_size = 0;
};

class WMF2EMF {
public:
    // Over the caller's bytes, which must outlive it; the headers are read at once. The output
    // block takes twice the length; raises "Bad Allocation" (Common::BadAllocException) when
    // it cannot be had, as for a length whose double no block holds.
    WMF2EMF(const std::uint8_t* data, std::size_t length);

    // The EMF records of the picture, the header first; the caller owns them, and the output
    // block is given away with them. Raises "Bad Allocation" when the block cannot grow. Raises
    // "Something is very wrong!" for a polygon whose count does not match its size and "Wrong!" for
    // a bitmap record without its destination; records the translation does not know, and records
    // shorter than their parameters or counts, are left out.
    EMFBytes ConvertToEMF();

    // Translates one WMF record (size in words, function, parameters) onto the output; false
    // when it is left out.
    bool ConvertWMRToEMR(const std::uint8_t* record, std::size_t size);

    // The WMF index a new object takes: the lowest freed one, else the number of indexes in
    // use; marked used.
    std::uint32_t AllocateObjectIndex();
    // A deleted object's index: free for the next object, and no longer in use (once).
    void FreeObjectIndex(std::uint32_t index);
    void ExtendDrawnBounds(std::int16_t left, std::int16_t top, std::int16_t right,
                           std::int16_t bottom);
    // The EMF type of a WMF function; 0 for one without.
    static std::uint32_t RecordTypeFor(std::uint16_t function);

    const WMFHeader& GetHeader() const { return m_header; }

    bool m_headerOk = false;
    std::uint32_t m_recordCount = 0;
    std::uint32_t m_objectCount = 1;
    bool m_flipY = false;
    std::int16_t m_windowOrg[2] = {0, 0};
    std::int16_t m_windowExt[2] = {0, 0};
    std::int16_t m_currentPos[2] = {0, 0};
    // The freed indexes, a heap with the lowest on top, and the indexes in use, each as often
    // as it was handed out and not freed: a picture of many objects costs a logarithm or a
    // hash a record, never a scan of the lists.
    std::vector<std::uint32_t> m_freeIndexes;
    std::unordered_multiset<std::uint32_t> m_usedIndexes;
    bool m_hasDrawnBounds = false;
    // min x, min y, max x, max y.
    std::int16_t m_drawnBounds[4] = {0, 0, 0, 0};
    // The block and the count of bytes written into it.
    EMFBytes m_output;

private:
    // Appends an EMF record of the 32-bit fields after its type and size, then `tail`, padded
    // to a multiple of 4.
    void Append(std::uint32_t type, const std::vector<std::uint32_t>& fields,
                const std::string& tail = std::string());
    // Replaces the output block by one of twice its capacity (4096 bytes when it has none)
    // holding the same bytes. Raises "Bad Allocation" when it cannot be had.
    void GrowOutputBuffer();
    // Writes a 32-bit value at a byte offset of the written bytes.
    void Put32(std::size_t at, std::uint32_t value);
    bool TranslateBitmap(std::uint16_t function, const std::uint8_t* params, std::size_t size,
                         std::size_t words);
    void FinishHeader();

    const std::uint8_t* m_data;
    std::size_t m_length;
    std::size_t m_firstRecord = 0;
    WMFHeader m_header;
};

}  // namespace EMF
}  // namespace PDF
}  // namespace qel
