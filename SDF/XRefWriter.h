// The cross-reference data that end a save: a classic table with a "trailer" dictionary, a
// cross-reference stream that carries the trailer entries itself, or a bare trailer, followed by
// "startxref" and the section's offset.
#pragma once

#include <cstdint>

namespace qel {

namespace Filters {
class FilterWriter;
}

namespace SDF {

class DocImpl;
class Indirect;

// Where the document's cross-reference sections stand between saves.
struct XRefSectionState {
    // The value the next /Prev entry carries: the offset of the last section written or read.
    std::uint64_t m_prev_offset = 0;
    // The position of the "%PDF" header in the file the document was read from; the offsets of
    // an incremental section are written relative to it.
    std::uint32_t m_base = 0;
};

// The byte widths of the second and third field of a cross-reference stream row.
struct XRefFieldWidths {
    std::uint32_t m_w2 = 1;
    std::uint32_t m_w3 = 0;
};

// The widths for the largest offset or object number and the largest generation (index inside
// an object stream included). Raises on a 32-bit build for an offset beyond 4 GB.
XRefFieldWidths GetXRefFieldWidths(std::uint64_t max_offset, std::uint64_t max_gen);

// One 20-byte classic entry: the offset field as stored, or, for the incremental form, an
// in-use entry's offset less the base.
void WriteFullEntry(const Indirect& entry, Filters::FilterWriter& writer);
void WriteIncrementalEntry(const Indirect& entry, Filters::FilterWriter& writer,
                           std::uint32_t base);

// The position in the output of the next byte the writer writes (its buffer is committed).
std::uint64_t GetWriterPosition(Filters::FilterWriter& writer);

// Writes the cross-reference section and the trailer of a save that began at `start` (not 0:
// the output held bytes before this save, which is then incremental). The trailer is entry 0's
// value; the caller has detached the security handler. Afterwards no entry is marked changed
// and the state's previous-section offset names the section just written.
void WriteXRefSection(DocImpl& doc, XRefSectionState& state, Filters::FilterWriter& writer,
                      bool trailer_only, std::uint64_t start, bool use_stream,
                      std::uint32_t max_gen, std::uint64_t max_obj_num);

// One cross-reference stream of a linearized file for the entries first to last: never
// incremental, generations (indices) in one byte; /Prev when `prev_offset` is not 0. The stream
// object is written with its offset set to `section_offset`.
void WriteCompressedXRefLinearized(DocImpl& doc, Filters::FilterWriter& writer, std::uint32_t first,
                                   std::uint32_t last, std::uint64_t max_offset,
                                   std::uint64_t section_offset, std::uint64_t prev_offset,
                                   Indirect& stream_entry);

}  // namespace SDF
}  // namespace qel
