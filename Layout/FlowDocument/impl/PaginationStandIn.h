// Stand-in for the layout pagination: the pagination options and state that page numbering
// reads, and the position record of anchors.
#pragma once

#include <cstdint>
#include <vector>

namespace qel {
namespace Layout {

class iContentElement;
class SimpleFlowDocument;

// The pagination options the document model reads.
struct SimplePaginationOptions {
    // Next-page sections keep the parity of their first page number.
    bool m_page_parity = false;
    // The left and right margins change places on every other page.
    bool m_mirror_margins = false;
    bool m_no_hyphen_break = false;
    float m_value = 0;
    // Spaces are drawn as middle dots and breaks get their labels.
    bool m_show_formatting_marks = false;
    // 1: the advanced typography (more OpenType features, advanced paragraph breaking).
    std::int32_t m_typography_mode = 0;
    // Words are hyphenated by the patterns of their language.
    bool m_auto_hyphenation = false;
    // The hyphenation zone in layout units: words hyphenate only when more room is left.
    std::int32_t m_hyphenation_zone = 0;
    // In emulation mode 1, the space before a paragraph adds to the previous paragraph's space
    // after instead of collapsing with it (unless the paragraph has automatic space before).
    bool m_spacing = false;
    // Underlines and backgrounds run on under the spaces that end a line.
    bool m_trailing_space_decoration = false;
    // How tracked changes show: 0 the text before them, 1 after them, 2 both with marks.
    std::int32_t m_change_view = 2;
    // The runs of justified paragraphs carry the justify mark.
    bool m_justify = false;
    // A page break that opens a line leaves that line without height.
    bool m_leading_page_break = false;
};

// The state of a running pagination: the number of the last page made (0 before the first) and
// the parity flag of page numbering.
struct PaginationState {
    std::int32_t m_last_page = 0;
    std::uint8_t m_parity_flag = 0;
};

// An anchor: the element path and index path of an element of a document (kind 3).
struct PositionRecord {
    std::int32_t m_kind = 3;
    std::vector<iContentElement*> m_element_path;
    std::vector<std::int32_t> m_index_path;
    SimpleFlowDocument* m_document = nullptr;
};

}  // namespace Layout
}  // namespace qel
