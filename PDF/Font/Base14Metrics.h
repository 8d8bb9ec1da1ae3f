// The metric records of the 14 standard fonts: name, built-in encoding, ascent, descent,
// bounding box and the table of advance widths by glyph name. The records are constant; the width
// tables exist only between BuildBase14Metrics (the library's initialise sequence) and
// ReleaseBase14Metrics (its terminate sequence), each made by its first use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Common/StringRef.h"

namespace qel {
namespace PDF {
namespace Fnt {

struct Base14WidthEntry;

// The widths of one font in hash buckets, one bucket per width entry; each bucket chains its
// entries, the one listed last first.
class Base14WidthTable {
public:
    Base14WidthTable(const Base14WidthEntry* entries, std::uint32_t count);

    // Whether the glyph has a width; it goes into `width` (1/1000 em).
    bool Find(StringRef glyph_name, std::uint16_t& width) const;
    // The bucket of a glyph name among `bucket_count` buckets (the empty name: bucket 0).
    static std::uint32_t BucketOf(StringRef glyph_name, std::uint32_t bucket_count);

private:
    static constexpr std::int32_t kNone = -1;

    const Base14WidthEntry* m_entries;
    // The first entry of each bucket and the entry after each entry in its chain.
    std::vector<std::int32_t> m_heads;
    std::vector<std::int32_t> m_next;
};

struct Base14Metrics {
    const char* m_name;
    // 256 glyph names, none for codes without a glyph.
    const char* const* m_encoding;
    std::int16_t m_ascent;
    std::int16_t m_descent;
    std::int16_t m_llx;
    std::int16_t m_lly;
    std::int16_t m_urx;
    std::int16_t m_ury;
    // The record's place in the order of GetBase14Metrics.
    std::size_t m_index;

    // The width table (made by the first call), or none before the library's initialise
    // sequence.
    const Base14WidthTable* GetWidthTable() const;
};

constexpr std::size_t kBase14MetricsCount = 14;

// The record at `index` (below kBase14MetricsCount), in the order of the names: "Courier",
// "Courier-Bold", "Courier-BoldOblique", "Courier-Oblique", "Helvetica", "Helvetica-Bold",
// "Helvetica-BoldOblique", "Helvetica-Oblique", "Symbol", "Times-Bold", "Times-BoldItalic",
// "Times-Italic", "Times-Roman", "ZapfDingbats".
const Base14Metrics& GetBase14Metrics(std::size_t index);
// The record of a standard font's name, or none.
const Base14Metrics* FindBase14Metrics(StringRef name);

// Lets the 14 width tables be built, each at its first use; nothing when they may be.
void BuildBase14Metrics();
// Frees the width tables; the records are without them again.
void ReleaseBase14Metrics();

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
