// The linearization information of a download read from the file itself: the linearization
// dictionary from the first bytes (before the open), then the primary hint stream's page offset,
// shared object, outline and named destination tables through the opened document. Every
// number comes from the file and is checked against the file's length and object table; data
// that fail a check leave the information not ready, so that pages wait for the whole file.
#pragma once

#include <cstdint>
#include <vector>

#include "PDF/Linearized/Downloader.h"

namespace qel {

namespace SDF {
class SDFDoc;
}

namespace PDF {
namespace Download {

// Whether every chunk of `range` has arrived, by the chunk states (one byte per chunk of
// `chunk_size` bytes); a range past the last chunk has not.
bool ChunksArrived(const std::vector<std::uint8_t>& states, std::uint32_t chunk_size,
                   ByteRange range);

class FileLinearization : public iLinearizationInfo {
public:
    // `states` are the downloader's chunk states (one byte per chunk of `chunk_size` bytes).
    FileLinearization(const std::vector<std::uint8_t>& states, std::uint32_t chunk_size,
                      std::uint64_t file_size);

    // Reads the linearization dictionary from the file's first `length` bytes (at most 1024 are
    // looked at). False when there is none, or it does not describe this file.
    bool ReadDictionary(const std::uint8_t* bytes, std::uint64_t length);
    // The ranges the open reads: the first part (up to the first page's end), the hint stream,
    // the main cross-reference data up to the end of the file, and the end of the file that the
    // search for "startxref" reads (its last 32 KiB).
    std::vector<ByteRange> GetOpenRanges() const;
    // Reads the hint tables through the opened document; bad tables are reported and leave the
    // information not ready.
    void ReadHints(SDF::SDFDoc& doc);

    bool IsReady() const override { return m_ready; }
    ByteRange GetOutlineRange() const override { return m_outline; }
    ByteRange GetNamesRange() const override { return m_names; }
    bool IsPageAvailable(std::int32_t page_number) const override;
    std::uint32_t GetPageObjNum(std::int32_t page_number) const override;

private:
    struct Dictionary {
        std::uint64_t hint_offset = 0;
        std::uint64_t hint_length = 0;
        std::uint32_t first_page_obj = 0;
        std::uint64_t first_page_end = 0;
        std::uint32_t page_count = 0;
        std::uint64_t main_xref = 0;
    };
    struct PageData {
        std::uint32_t obj_num = 0;
        ByteRange own;
        // Indices into m_shared_groups of the groups that lie outside the first page's part.
        std::vector<std::uint32_t> shared;
    };
    // Decodes the tables of the hint stream's data `hints`; false on bad data.
    bool ParseTables(const std::vector<std::uint8_t>& hints, std::uint64_t shared_offset,
                     std::int64_t outline_offset, std::int64_t names_offset,
                     std::uint32_t table_size);

    const std::vector<std::uint8_t>& m_states;
    std::uint32_t m_chunk_size;
    std::uint64_t m_file_size;
    Dictionary m_dict;
    bool m_has_dict = false;
    bool m_ready = false;
    std::vector<PageData> m_pages;
    std::vector<ByteRange> m_shared_groups;
    ByteRange m_outline;
    ByteRange m_names;
};

}  // namespace Download
}  // namespace PDF
}  // namespace qel
