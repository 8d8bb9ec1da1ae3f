// Stand-in for what the pagination keeps for sections until the paginator's state comes: the
// values a section's page placement, its headers and footers and its footnote area read and
// write on the pagination context between the placements of one page.
#pragma once

#include <cstdint>

namespace qel {
namespace Layout {

struct SectionPageState {
    // Footnote mode (with the pagination context's footnote reserve): the index of the last
    // note that may be placed (-1 none) and whether the notes are split at it.
    std::int32_t m_note_limit = -1;
    bool m_split_notes = false;
    // A note break is pending: the column's notes stop at it.
    bool m_note_break = false;
    // The footer's distance from the page bottom (0 without a footer) and the top of the footer
    // area, and a third page-area position that headers and footers reset.
    std::int32_t m_footer_position = 0;
    std::int32_t m_footer_top = 0;
    std::int32_t m_area_position = 0;
    // A page border measured once per pagination was drawn.
    bool m_page_border_drawn = false;
    // Counts the restarts of the current page; a change tells a section that the page was laid
    // out anew while its columns were balanced.
    std::int32_t m_page_state_counter = 0;
    // The displayed number of the last page made.
    std::int32_t m_last_displayed_page = 0;
    // The third page counter: pages since the document's numbering last restarted.
    std::int32_t m_third_page_counter = 0;

    // Whether the footnotes of the column being placed are being fitted.
    bool InFootnoteMode() const { return m_split_notes || m_note_limit >= 0; }
};

}  // namespace Layout
}  // namespace qel
