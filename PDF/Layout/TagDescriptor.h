// The parts of a tag text of tagged layout output ("<<" flag type ":" label ":" detail ">>"
// extra), the per-text box of what was drawn inside a tag, and the bookmark entry a "#" tag
// records.
#pragma once

#include <cstdint>
#include <string>

#include "Common/SmallString.h"
#include "Common/StringRef.h"

namespace qel {
namespace PDF {

// Views into the tag text.
struct TagDescriptor {
    // The flag bits, from the first byte of the inner part.
    static constexpr std::int32_t kContentElsewhere = 1;  // "*"
    static constexpr std::int32_t kAnchor = 2;            // "&"
    static constexpr std::int32_t kBookmark = 4;          // "#"
    static constexpr std::int32_t kAt = 8;                // "@"

    StringRef m_type;
    StringRef m_label;
    StringRef m_detail;
    StringRef m_extra;
    std::int32_t m_flags = 0;

    // Type, label and detail without separators.
    std::string BuildKey() const;
};

// The descriptor of `text`: the inner part between the first "<<" and the next ">>" (trimmed of
// spaces; empty without "<<"), its one flag byte, its type, label and detail split at the first
// two ":", and the text after that ">>" as extra.
TagDescriptor ParseTagDescriptor(StringRef text);

// The box, in layout units from the top left of the page, of what was drawn inside a tag, and
// the number of points and boxes added (0: empty).
struct TagBox {
    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
    std::int32_t m_w = 0;
    std::int32_t m_h = 0;
    std::int32_t m_count = 0;

    // Widens the box to hold the rectangle (the first one places it); a point has w = h = 0.
    void Add(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
};

// A bookmark of the outline, recorded by a "#" tag.
struct BookmarkEntry {
    std::int32_t m_id = 0;
    std::int32_t m_page = 0;
    // The heading level - 1, or 0.
    std::int32_t m_level = 0;
    SmallString<16> m_title;
    // The pen in points when the tag began.
    double m_x = 0;
    double m_y = 0;
    // 1 when the entry has a title but its type is not "H" and a positive number.
    std::uint8_t m_level_less = 0;
};

}  // namespace PDF
}  // namespace qel
