/*
 * Answers placement questions from numbers and flags alone, without placing anything itself. The
 * footer and header checks keep their state in the page's HeaderFooterRecord: once a nonzero value
 * is recorded, another retry takes a smaller footer room or a larger header need.
 */
#include "Layout/FlowDocument/impl/PagePlacementRules.h"

namespace qel {
namespace Layout {

bool PlacesBodyWithFootnotes(std::int32_t layout_mode, float layout_level) {
    return layout_mode != 1 || layout_level >= kFootnoteLayoutLevel;
}

std::optional<PaddingX4> PageClip(const PaddingX4& clip_padding, std::int32_t width,
                                  std::int32_t height) {
    if (clip_padding.m_left == 0 && clip_padding.m_top == 0 && clip_padding.m_right == 0 &&
        clip_padding.m_bottom == 0) {
        return std::nullopt;
    }
    // Left and top are negated distances, while right and bottom are measured from the page
    // origin. A 600 by 800 page with padding 10, 20, 30, 40 gives -10, -20, 570, 760.
    return PaddingX4(-clip_padding.m_left, -clip_padding.m_top, width - clip_padding.m_right,
                     height - clip_padding.m_bottom);
}

std::string AreaTraceLabel(bool header, std::int32_t page_number, const std::string& prefix) {
    return (header ? "<<*Header:" : "<<*Footer:") + std::to_string(page_number) + ":>>" + prefix;
}

bool FinishesFooter(HeaderFooterRecord& record, std::int32_t room, std::int32_t retry_count,
                    float layout_level, std::uint32_t flags) {
    // With 50 recorded, a room of 60 finishes, while 40 is recorded and may lead to a retry.
    if (record.m_footer_room != 0 && room >= record.m_footer_room) {
        return true;
    }
    record.m_footer_room = room;
    if ((retry_count != 0 && layout_level >= kFootnoteLayoutLevel) ||
        (flags & kFooterChanged) != 0) {
        record.m_footer_retry = true;
        return false;
    }
    return true;
}

bool FinishesHeader(HeaderFooterRecord& record, std::int32_t need, std::int32_t top_margin,
                    std::uint32_t flags) {
    // With a top margin of 100, a need of 120 is recorded; a second pass needing 110 then
    // finishes.
    if (need <= top_margin || (record.m_header_need != 0 && record.m_header_need >= need)) {
        return true;
    }
    record.m_header_need = need;
    if ((flags & kHeaderChanged) != 0) {
        record.m_header_retry = true;
        return false;
    }
    return true;
}

}  // namespace Layout
}  // namespace qel
