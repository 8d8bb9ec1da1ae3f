// The rules by which a page's areas are placed: which body placer a document uses, the page's
// clip, the trace label of a header or footer area, and whether a placed header or footer is
// finished or must be placed again with the room or need it recorded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Layout/FlowDocument/PaddingX4.h"

namespace qel {
namespace Layout {

// Flags of the page layout context that placement sets while an area is laid out.
constexpr std::uint32_t kFooterChanged = 0x800;
constexpr std::uint32_t kHeaderChanged = 0x1000;

// The level from which a document places its body with footnotes in layout mode 1 and places
// a footer again after float retries.
constexpr float kFootnoteLayoutLevel = 15.0f;

// Whether the body is placed with a footnote area: always, but in layout mode 1 below the
// footnote level.
bool PlacesBodyWithFootnotes(std::int32_t layout_mode, float layout_level);

// The clip of a page of `width` by `height` for the clip padding of its section description:
// the page inset by the padding (Left -left, Up -up, Right width - right, Down height - down);
// none when every value of the padding is 0.
std::optional<PaddingX4> PageClip(const PaddingX4& clip_padding, std::int32_t width,
                                  std::int32_t height);

// "<<*Header:" or "<<*Footer:", the page number, ":>>" and the trace prefix.
std::string AreaTraceLabel(bool header, std::int32_t page_number, const std::string& prefix);

// What the header and footer placements of one page have recorded; cleared when a page starts.
struct HeaderFooterRecord {
    // The smallest room left above the footer box so far; 0 for none.
    std::int32_t m_footer_room = 0;
    // The largest vertical size a header needed beyond the body's top margin; 0 for none.
    std::int32_t m_header_need = 0;
    bool m_footer_retry = false;
    bool m_header_retry = false;
};

// Whether a footer placed with `room` above its box is finished: when the room is not below the
// recorded one; else the room is recorded and the footer is placed again (its retry flag set)
// when the page was retried for floats at the footnote level or the footer changed.
bool FinishesFooter(HeaderFooterRecord& record, std::int32_t room, std::int32_t retry_count,
                    float layout_level, std::uint32_t flags);

// Whether a header that needs `need` is finished: when it fits the body's top margin or a need
// not below it is recorded; else the need is recorded and the header is placed again (its retry
// flag set) when the header changed.
bool FinishesHeader(HeaderFooterRecord& record, std::int32_t need, std::int32_t top_margin,
                    std::uint32_t flags);

}  // namespace Layout
}  // namespace qel
