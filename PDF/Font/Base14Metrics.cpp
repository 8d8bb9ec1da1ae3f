// The metric records of the 14 standard fonts and their width tables.
#include "PDF/Font/Base14Metrics.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

#include "PDF/Font/Private/Base14WidthLists.h"

namespace qel {
namespace PDF {
namespace Fnt {
namespace {

// MakeRecords joins gl_base14_font_data and kRecordMetrics by position, so the two lists must have
// the same length. Only the length is checked here; a changed order in one list has to be repeated
// in the other.
static_assert(kBase14FontCount == kBase14MetricsCount, "one width list per record");

// Ascent, descent and bounding box of each record, in the records' order.
struct RecordMetrics {
    std::int16_t ascent;
    std::int16_t descent;
    std::int16_t llx;
    std::int16_t lly;
    std::int16_t urx;
    std::int16_t ury;
};

constexpr RecordMetrics kRecordMetrics[kBase14MetricsCount] = {
    {629, -157, -23, -250, 715, 805},      // Courier
    {629, -157, -113, -250, 749, 801},     // Courier-Bold
    {629, -157, -57, -250, 869, 801},      // Courier-BoldOblique
    {629, -157, -27, -250, 849, 805},      // Courier-Oblique
    {718, -207, -166, -225, 1000, 931},    // Helvetica
    {718, -207, -170, -228, 1003, 962},    // Helvetica-Bold
    {718, -207, -174, -228, 1114, 962},    // Helvetica-BoldOblique
    {718, -207, -170, -225, 1116, 931},    // Helvetica-Oblique
    {1010, -293, -180, -293, 1090, 1010},  // Symbol
    {683, -217, -168, -218, 1000, 935},    // Times-Bold
    {683, -217, -200, -218, 996, 921},     // Times-BoldItalic
    {683, -217, -169, -217, 1010, 883},    // Times-Italic
    {683, -217, -168, -218, 1000, 898},    // Times-Roman
    {820, -143, -1, -143, 981, 820},       // ZapfDingbats
};

// Record i takes its name and encoding from gl_base14_font_data[i] and its numbers from
// kRecordMetrics[i]. The name and encoding are kept as pointers into that data.
std::array<Base14Metrics, kBase14MetricsCount> MakeRecords() {
    std::array<Base14Metrics, kBase14MetricsCount> records{};
    for (std::size_t i = 0; i < kBase14MetricsCount; ++i) {
        const RecordMetrics& m = kRecordMetrics[i];
        records[i] = Base14Metrics{gl_base14_font_data[i].m_name,
                                   gl_base14_font_data[i].m_encoding,
                                   m.ascent,
                                   m.descent,
                                   m.llx,
                                   m.lly,
                                   m.urx,
                                   m.ury,
                                   i};
    }
    return records;
}

// The array is built by the first call and initialised once even when several threads arrive
// together. Its address stays fixed, so references and pointers to records can be kept, and none
// of this depends on BuildBase14Metrics.
const std::array<Base14Metrics, kBase14MetricsCount>& Records() {
    static const std::array<Base14Metrics, kBase14MetricsCount> records = MakeRecords();
    return records;
}

// The tables by record index, each built at its first use between BuildBase14Metrics and
// ReleaseBase14Metrics (most runs need none or a few); built and freed under the mutex, read
// without it. Whether tables may be built, under the mutex.
std::atomic<const Base14WidthTable*> g_tables[kBase14MetricsCount];
std::mutex g_tables_mutex;
bool g_tables_enabled = false;

}  // namespace

// Each entry is put in front of its bucket's chain. If entries 3 and 7 share a bucket, the head
// becomes 7, m_next[7] is 3 and m_next[3] is kNone. For a repeated name the later entry is
// therefore found first. The entries are not copied and must outlive the table.
Base14WidthTable::Base14WidthTable(const Base14WidthEntry* entries, std::uint32_t count)
    : m_entries(entries), m_heads(count, kNone), m_next(count, kNone) {
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t bucket = BucketOf(StringRef(entries[i].m_name), count);
        m_next[i] = m_heads[bucket];
        m_heads[bucket] = static_cast<std::int32_t>(i);
    }
}

// The hash wraps as unsigned arithmetic does. "AB" gives 65, then 66 + 65 * 17 = 1171, which is
// bucket 71 of 100. The cast keeps bytes above 127 positive where char is signed. Constructor and
// Find must both use this function, or lookups miss.
std::uint32_t Base14WidthTable::BucketOf(StringRef glyph_name, std::uint32_t bucket_count) {
    std::uint32_t hash = 0;
    for (std::uint32_t i = 0; i < glyph_name.Length(); ++i) {
        hash = static_cast<unsigned char>(glyph_name.Data()[i]) + hash * 17;
    }
    return bucket_count == 0 ? 0 : hash % bucket_count;
}

bool Base14WidthTable::Find(StringRef glyph_name, std::uint16_t& width) const {
    // For a table without entries BucketOf gives 0, which would index an empty vector.
    if (m_heads.empty()) {
        return false;
    }
    const std::uint32_t bucket = BucketOf(glyph_name, static_cast<std::uint32_t>(m_heads.size()));
    for (std::int32_t i = m_heads[bucket]; i != kNone; i = m_next[i]) {
        // Different names can share a bucket, so the name itself decides. When nothing matches,
        // `width` keeps its former value.
        if (StringRef(m_entries[i].m_name) == glyph_name) {
            width = m_entries[i].m_width;
            return true;
        }
    }
    return false;
}

const Base14WidthTable* Base14Metrics::GetWidthTable() const {
    if (m_index >= kBase14MetricsCount) {
        return nullptr;
    }
    // Once a table is published, calls take this path without the mutex. The atomic store below
    // comes after the constructor has finished, so a reader that sees the pointer also sees filled
    // chains.
    if (const Base14WidthTable* table = g_tables[m_index].load()) {
        return table;
    }
    const std::lock_guard<std::mutex> lock(g_tables_mutex);
    // Another thread may have built the table while this one waited for the mutex; without the
    // second look a second table would replace the first and leak it.
    const Base14WidthTable* table = g_tables[m_index].load();
    if (table == nullptr && g_tables_enabled) {
        const Base14FontData& data = gl_base14_font_data[m_index];
        table = new Base14WidthTable(data.m_widths, data.m_width_count);
        g_tables[m_index].store(table);
    }
    return table;
}

// An index of 14 or more raises std::out_of_range.
const Base14Metrics& GetBase14Metrics(std::size_t index) {
    return Records().at(index);
}

const Base14Metrics* FindBase14Metrics(StringRef name) {
    for (const Base14Metrics& record : Records()) {
        if (StringRef(record.m_name) == name) {
            return &record;
        }
    }
    return nullptr;
}

void BuildBase14Metrics() {
    const std::lock_guard<std::mutex> lock(g_tables_mutex);
    g_tables_enabled = true;
}

// Building is switched off under the same lock that frees the tables, so a GetWidthTable call
// waiting for the mutex gets none instead of building a new one. Pointers it returned earlier end
// here.
void ReleaseBase14Metrics() {
    const std::lock_guard<std::mutex> lock(g_tables_mutex);
    g_tables_enabled = false;
    for (std::atomic<const Base14WidthTable*>& table : g_tables) {
        delete table.exchange(nullptr);
    }
}

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
