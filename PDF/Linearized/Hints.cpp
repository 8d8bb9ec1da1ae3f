/*
 * Turns a finished linearization plan into the hint tables of a linearized PDF and stores them,
 * compressed, as the data of the plan's hint stream object. WriteHintStreams drives the work:
 * EncodeHintTables runs the table writers one after another into a single TableWriter and notes
 * where each table after the first starts, and those positions then become entries of the stream's
 * dictionary. The table writers take lengths and offsets from the plan by object number, so
 * numbering, lengths and offsets must be settled before. Most columns hold differences from a
 * minimum, in a bit width computed from the largest difference.
 */
#include "PDF/Private/LinearizationHints.h"

#include <algorithm>
#include <memory>
#include <set>

#include "Filters/BitStreamWriter.h"
#include "Filters/FlateEncode.h"
#include "Filters/MemoryFilter.h"
#include "PDF/Private/LinearizationInfo.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"

namespace qel {
namespace PDF {

namespace {

constexpr std::uint32_t kBufferSize = 4096;

// A growing byte buffer with a bit-level writer on top. All tables of one hint stream share one
// instance, so positions count from the start of the first table.
class TableWriter {
public:
    TableWriter() : m_memory(kBufferSize, false), m_bits(m_memory) {}

    // Only the low 32 bits of the value reach the bit writer, so a value has to fit in 32 bits as
    // well as in `width`.
    void Bits(std::uint64_t value, std::uint32_t width) {
        m_bits.WriteBits(static_cast<std::uint32_t>(value), width);
    }
    void Flush() { m_bits.FlushBits(); }
    // Bytes written so far (after a flush).
    std::int64_t Position() {
        // Finishing first moves what the bit writer still holds into the memory filter; without it
        // Count() could fall short of what was written.
        m_bits.Finish();
        return static_cast<std::int64_t>(m_memory.Count());
    }
    std::vector<std::uint8_t> Bytes() {
        m_bits.Finish();
        return std::vector<std::uint8_t>(m_memory.GetBuffer(),
                                         m_memory.GetBuffer() + m_memory.Count());
    }

private:
    // Must stay declared before m_bits: members are initialized in declaration order, and m_bits
    // is constructed over this filter.
    Filters::MemoryFilter m_memory;
    Filters::BitStreamFltWriter m_bits;
};

// The length of the objects first to first + count - 1 as they lie in the file.
std::uint64_t RangeLength(const LinearizationInfo& plan, std::uint32_t first, std::uint32_t count) {
    // Numbers beyond the end of the length table add nothing. With lengths {0, 10, 20, 30}, first
    // 2 and count 5, the sum is 20 + 30 = 50.
    std::uint64_t length = 0;
    for (std::uint32_t n = first; n < first + count && n < plan.lengths.size(); ++n) {
        length += plan.lengths[n];
    }
    return length;
}

// Gives 0 for a number outside the offset table instead of reading past it.
std::uint64_t OffsetOf(const LinearizationInfo& plan, std::uint32_t n) {
    return n < plan.offsets.size() ? plan.offsets[n] : 0;
}

// The references of a page in object-number order (first the page's own set with its common
// set merged in).
std::vector<SDF::Indirect*> PageReferences(const LinearizationInfo& plan, std::size_t page) {
    // Objects without a shared identifier are dropped, and an object number that occurs in both
    // sets is kept once. Sorting the merged list makes the result independent of the order of the
    // sets, which hold pointers.
    std::set<std::uint32_t> numbers;
    std::vector<SDF::Indirect*> by_number;
    const LinearizationPageRefs& refs = plan.page_refs[page];
    std::vector<SDF::Indirect*> all(refs.own.begin(), refs.own.end());
    if (refs.common != nullptr) {
        all.insert(all.end(), refs.common->begin(), refs.common->end());
    }
    std::sort(all.begin(), all.end(),
              [](SDF::Indirect* a, SDF::Indirect* b) { return a->GetObjNum() < b->GetObjNum(); });
    for (SDF::Indirect* obj : all) {
        if (plan.shared_ids.count(obj) != 0 && numbers.insert(obj->GetObjNum()).second) {
            by_number.push_back(obj);
        }
    }
    return by_number;
}

// Needs at least one page, and one entry in page_counts for each page record, since the minima are
// read without a check for an empty list.
void WritePageOffsetTable(const LinearizationInfo& plan, TableWriter& out) {
    const std::size_t pages = plan.page_records.size();
    std::vector<std::uint64_t> lengths;
    std::vector<std::vector<SDF::Indirect*>> references(pages);
    for (std::size_t i = 0; i < pages; ++i) {
        const LinearizationPageRecord& record = plan.page_records[i];
        const std::uint32_t first = record.page->GetObjNum();
        // A page's objects are numbered consecutively from its page object to `last`: page object
        // 12 and last object 15 give 4 objects. The count is 0 when `last` is numbered just before
        // the page object.
        const std::uint32_t n = record.last->GetObjNum() - first + 1;
        lengths.push_back(n == 0 ? 0 : RangeLength(plan, first, n));
        // The first page's objects all lie in its own section: it lists no references.
        if (i != 0) {
            references[i] = PageReferences(plan, i);
        }
    }
    const std::uint32_t o_min = *std::min_element(plan.page_counts.begin(), plan.page_counts.end());
    const std::uint32_t o_max = *std::max_element(plan.page_counts.begin(), plan.page_counts.end());
    const std::uint64_t l_min = *std::min_element(lengths.begin(), lengths.end());
    const std::uint64_t l_max = *std::max_element(lengths.begin(), lengths.end());
    const std::uint32_t k = plan.page_counts.front();
    const std::uint64_t s = plan.shared_objects.size();
    // Starts from the first page's object count, so the width of the reference counts covers that
    // number even if no page lists as many references.
    std::uint64_t r_max = k;
    for (const auto& refs : references) {
        r_max = std::max<std::uint64_t>(r_max, refs.size());
    }
    // Each width fits the largest difference that will be stored. Page counts 3, 7 and 4 give a
    // minimum of 3 and a largest difference of 4, so 3 bits per page hold 0, 4 and 1.
    const std::uint32_t b_obj = BitsFor(o_max - o_min);
    const std::uint32_t b_len = BitsFor(l_max - l_min);
    // Identifiers run over the first page's objects and then the shared objects, from 0. With 5
    // and 4 of them the highest is 8, which takes 4 bits.
    const std::uint32_t b_id = BitsFor(k + s - 1);
    const std::uint32_t b_ref = BitsFor(r_max);

    // The header has a fixed order and fixed field sizes. The widths announced here must be those
    // used for the columns below, or a reader loses its place in the bits.
    out.Bits(o_min, 32);
    out.Bits(OffsetOf(plan, plan.first_page->GetObjNum()), 32);
    out.Bits(b_obj, 16);
    out.Bits(l_min, 32);
    out.Bits(b_len, 16);
    out.Bits(0, 32);
    out.Bits(0, 16);
    out.Bits(0, 32);
    out.Bits(b_len, 16);
    out.Bits(b_ref, 16);
    out.Bits(b_id, 16);
    out.Bits(4, 16);
    out.Bits(8, 16);
    out.Flush();

    // Values go out column by column, one item for all pages before the next item begins. The
    // flush after each column is there because the format starts each one on a byte boundary.
    for (std::size_t i = 0; i < pages; ++i) {
        out.Bits(plan.page_counts[i] - o_min, b_obj);
    }
    out.Flush();
    for (std::size_t i = 0; i < pages; ++i) {
        out.Bits(lengths[i] - l_min, b_len);
    }
    out.Flush();
    for (std::size_t i = 0; i < pages; ++i) {
        out.Bits(references[i].size(), b_ref);
    }
    out.Flush();
    for (std::size_t i = 0; i < pages; ++i) {
        for (SDF::Indirect* obj : references[i]) {
            // The lookup cannot fail, because PageReferences keeps only objects that have an entry
            // in shared_ids.
            out.Bits(static_cast<std::uint32_t>(plan.shared_ids.at(obj)), b_id);
        }
    }
    out.Flush();
    for (std::size_t i = 0; i < pages; ++i) {
        for (std::size_t j = 0; j < references[i].size(); ++j) {
            out.Bits(0, 4);
        }
    }
    out.Flush();
    // This column holds only zeros but still takes b_len bits per page, as the header announced
    // that width for it. The item announced with width 0 has no column at all.
    for (std::size_t i = 0; i < pages; ++i) {
        out.Bits(0, b_len);
    }
    out.Flush();
}

// Writes the shared object table; gives the end of the shared objects' section and the number
// after the last shared object.
std::pair<std::uint64_t, std::uint32_t> WriteSharedObjectTable(const LinearizationInfo& plan,
                                                               TableWriter& out) {
    // Entries follow the identifier order: first the k objects numbered from the first page's page
    // object on, then the shared objects. At least one entry must exist for the minimum to be
    // read.
    const std::uint32_t first_page = plan.first_page->GetObjNum();
    const std::uint32_t k = plan.page_counts.front();
    std::vector<std::uint64_t> lengths;
    for (std::uint32_t n = first_page; n < first_page + k; ++n) {
        lengths.push_back(RangeLength(plan, n, 1));
    }
    for (SDF::Indirect* obj : plan.shared_objects) {
        lengths.push_back(RangeLength(plan, obj->GetObjNum(), 1));
    }
    const std::uint64_t g_min = *std::min_element(lengths.begin(), lengths.end());
    const std::uint64_t g_max = *std::max_element(lengths.begin(), lengths.end());
    const std::uint32_t b_g = BitsFor(g_max - g_min);
    const bool any_shared = !plan.shared_objects.empty();
    // Without shared objects the header gets number 1 and location 0 in place of a real object.
    const std::uint32_t first_shared = any_shared ? plan.shared_objects.front()->GetObjNum() : 1;
    const std::uint64_t location = any_shared ? OffsetOf(plan, first_shared) : 0;

    out.Bits(first_shared, 32);
    out.Bits(location, 32);
    out.Bits(k, 32);
    out.Bits(k + plan.shared_objects.size(), 32);
    // Each entry describes a single object, so the number of objects per entry needs no bits and
    // no column follows for it.
    out.Bits(0, 16);
    out.Bits(g_min, 32);
    out.Bits(b_g, 16);
    out.Flush();
    for (const std::uint64_t length : lengths) {
        out.Bits(length - g_min, b_g);
    }
    out.Flush();
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        out.Bits(0, 1);
    }
    out.Flush();

    // Adding up the lengths gives the section's end only because the shared objects lie one after
    // another from `location` on.
    std::uint64_t end = location;
    for (SDF::Indirect* obj : plan.shared_objects) {
        end += RangeLength(plan, obj->GetObjNum(), 1);
    }
    return {end, first_shared + static_cast<std::uint32_t>(plan.shared_objects.size())};
}

// Only pages with thumbnails get entries; pages without are folded into the gap before the next
// entry. Counts 0, 0, 3, 0, 1 give two entries with gaps 2 and 1 and counts 3 and 1, the latter
// stored as 2 and 0 above the minimum 1.
void WriteThumbnailTable(const LinearizationInfo& plan, TableWriter& out) {
    std::uint32_t pages_with = 0;
    std::uint32_t longest_gap = 0;
    std::uint32_t gap = 0;
    std::vector<std::uint32_t> gaps;
    std::vector<std::uint32_t> counts;
    std::vector<std::uint64_t> lengths;
    std::uint32_t next = plan.first_thumb;
    for (const std::uint32_t count : plan.thumb_counts) {
        if (count == 0) {
            ++gap;
            longest_gap = std::max(longest_gap, gap);
            continue;
        }
        ++pages_with;
        gaps.push_back(gap);
        gap = 0;
        counts.push_back(count);
        // Thumbnail objects are numbered in page order without holes from first_thumb on, so
        // `next` is the first object of this page's thumbnail.
        lengths.push_back(RangeLength(plan, next, count));
        next += count;
    }
    const std::uint64_t l_min =
        lengths.empty() ? 0 : *std::min_element(lengths.begin(), lengths.end());
    const std::uint64_t l_max =
        lengths.empty() ? 0 : *std::max_element(lengths.begin(), lengths.end());
    const std::uint32_t c_min =
        counts.empty() ? 0 : *std::min_element(counts.begin(), counts.end());
    const std::uint32_t c_max =
        counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
    const std::uint32_t b_gap = BitsFor(longest_gap);
    const std::uint32_t b_len = BitsFor(l_max - l_min);
    const std::uint32_t b_count = BitsFor(c_max - c_min);

    out.Bits(plan.first_thumb, 32);
    out.Bits(OffsetOf(plan, plan.first_thumb), 32);
    out.Bits(pages_with, 32);
    out.Bits(b_gap, 16);
    out.Bits(l_min, 32);
    out.Bits(b_len, 16);
    out.Bits(c_min, 32);
    out.Bits(b_count, 16);
    for (int i = 0; i < 4; ++i) {
        out.Bits(0, 32);
    }
    out.Flush();
    for (const std::uint32_t value : gaps) {
        out.Bits(value, b_gap);
    }
    out.Flush();
    for (const std::uint32_t value : counts) {
        out.Bits(value - c_min, b_count);
    }
    out.Flush();
    for (const std::uint64_t value : lengths) {
        out.Bits(value - l_min, b_len);
    }
    out.Flush();
}

// Describes one run of consecutively numbered objects by first number, offset, count and total
// length. The outline and the destinations both use it.
void WriteGenericTable(const LinearizationInfo& plan, std::uint32_t first, std::int32_t count,
                       TableWriter& out) {
    out.Bits(first, 32);
    out.Bits(OffsetOf(plan, first), 32);
    out.Bits(static_cast<std::uint32_t>(count), 32);
    out.Bits(RangeLength(plan, first, static_cast<std::uint32_t>(count)), 32);
    out.Flush();
}

}  // namespace

// The number of binary digits of x: 5 is 101 and gives 3, while 0 gives 0, so a column whose
// values are all equal has width 0.
std::uint32_t BitsFor(std::uint64_t x) {
    std::uint32_t bits = 0;
    while (x != 0) {
        ++bits;
        x >>= 1;
    }
    return bits;
}

HintTables EncodeHintTables(const LinearizationInfo& plan) {
    HintTables tables;
    TableWriter out;
    WritePageOffsetTable(plan, out);
    // Each position is taken between two tables, before the next one writes. The page offset table
    // starts at 0 and needs none.
    tables.shared_offset = out.Position();
    WriteSharedObjectTable(plan, out);
    if (plan.has_thumbs) {
        tables.thumb_offset = out.Position();
        WriteThumbnailTable(plan, out);
    }
    if (plan.outline_count != 0) {
        tables.outline_offset = out.Position();
        WriteGenericTable(plan, plan.first_outline, plan.outline_count, out);
    }
    if (plan.dest_count != 0) {
        tables.dest_offset = out.Position();
        WriteGenericTable(plan, plan.first_dest, plan.dest_count, out);
    }
    tables.bytes = out.Bytes();
    return tables;
}

void WriteHintStreams(LinearizationInfo& plan) {
    const HintTables tables = EncodeHintTables(plan);
    auto memory = std::make_unique<Filters::MemoryFilter>(
        static_cast<std::uint32_t>(tables.bytes.size() + 64), false);
    // The encoder takes over the memory filter below, so this plain pointer is valid only while
    // `flate` lives. The stream data is therefore set inside the block.
    Filters::MemoryFilter* const target = memory.get();
    {
        Filters::FlateEncode flate(std::move(memory),
                                   Filters::FlateEncode::GetDefaultCompressionLevel(), kBufferSize);
        Filters::FilterWriter writer(&flate);
        writer.WriteBuffer(tables.bytes.data(), tables.bytes.size());
        // Has to come before the buffer is read, so that the bytes held back on the way through
        // the encoder reach it.
        writer.Flush();
        SDF::Indirect& hint = *plan.hint_stream;
        hint.SetStreamData(target->GetBuffer(), target->Count(), nullptr);
    }
    SDF::Indirect& hint = *plan.hint_stream;
    hint.PutName("Filter", "FlateDecode");
    // The positions refer to the tables before compression, that is, to the data a reader has
    // after decoding the stream.
    hint.PutNumber("S", static_cast<double>(tables.shared_offset));
    const std::pair<const char*, std::int64_t> optional[] = {
        {"T", tables.thumb_offset}, {"O", tables.outline_offset}, {"E", tables.dest_offset}};
    for (const auto& entry : optional) {
        // A negative position marks a table that was not written, and its key is left out.
        if (entry.second >= 0) {
            hint.PutNumber(entry.first, static_cast<double>(entry.second));
        }
    }
}

}  // namespace PDF
}  // namespace qel
