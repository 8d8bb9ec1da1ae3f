// The layout switches of a flow document that placement reads while pages are produced; every
// document embeds one record and hands it out through its options accessor.
#pragma once

#include <cstdint>

namespace qel {
namespace Layout {

struct SimplePaginationOptions {
    // How tracked changes show: 0 the text before them (insertions hidden), 1 after them
    // (deletions hidden), 2 both with change markup.
    std::uint32_t m_change_view = 2;
    // The compatibility level of the word processor whose layout is emulated (0 until set); the
    // document's compatibility accessors read and write it, line and table layout compare it with
    // 14 and 15.
    float m_compatibility_level = 0;
    // Paragraph marks and break labels are shown, spaces are drawn as middle dots.
    bool m_show_formatting_marks = false;
    // Words of a run that has no hyphenation of its own do not break at their hyphens.
    bool m_no_hyphen_break = false;
    // In layout mode 1, the space before a paragraph adds to the previous paragraph's space
    // after instead of collapsing with it (unless the paragraph has automatic space before).
    bool m_spacing = false;
    // A page break that opens a line leaves that line without height.
    bool m_leading_page_break = false;
    // On pages whose page counter is even, section and footnote placement take the right margin
    // where odd pages take the left.
    bool m_mirror_margins = false;
    // The runs of justified paragraphs carry the justify mark.
    bool m_justify = false;
    // Underlines and backgrounds run on under the spaces that end a line.
    bool m_trailing_space_decoration = false;
    // Words are hyphenated by the patterns of their language.
    bool m_auto_hyphenation = false;
    // The hyphenation zone in layout units (18 points): words hyphenate only when more room is
    // left at the end of the line.
    std::int32_t m_hyphenation_zone = 720;
    // A continued section whose first page number is set keeps the parity of that number,
    // skipping one number when needed.
    bool m_page_parity = false;
    // 1: the advanced typography (more OpenType features, advanced paragraph breaking).
    std::int32_t m_typography_mode = 0;
    // Under emulation mode 1 the tab after a list number at the start indent is kept, and goes
    // to the start indent only from before a default stop.
    bool m_list_tab = false;
    // Lines ended by a line break are justified too.
    bool m_justify_line_breaks = false;
};

}  // namespace Layout
}  // namespace qel
