// What the opening of a file learnt about the file's layout, kept with the document for the
// writer (which updates "startxref" on incremental saves) and for the rebuild.
#pragma once

#include <cstdint>

namespace qel {
namespace SDF {

struct FileLayout {
    // The "startxref" value as written in the file, without the header offset.
    std::uint64_t m_startxref = 0;
    // The offset of the header's "%": every offset read from the file is shifted by it.
    std::uint32_t m_header_offset = 0;
    // The first number after the header (the first object's number in a usual file).
    std::int64_t m_first_obj_num = 0;
    // Whether the newest cross-reference section is a stream.
    bool m_newest_xref_is_stream = false;
};

}  // namespace SDF
}  // namespace qel
