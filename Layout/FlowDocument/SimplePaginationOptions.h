// The layout switches of a flow document that placement reads while pages are produced; every
// document embeds one record and hands it out through its options accessor.
#pragma once

#include <cstdint>

namespace qel {
namespace Layout {

// The switches as an interface: a setter and a getter per switch, setter first.
class iPaginationOptions {
public:
    virtual ~iPaginationOptions() = default;

    virtual void SetChangeView(std::uint32_t view) = 0;
    virtual std::uint32_t GetChangeView() const = 0;
    virtual void SetCompatibilityLevel(float level) = 0;
    virtual float GetCompatibilityLevel() const = 0;
    virtual void SetShowFormattingMarks(bool on) = 0;
    virtual bool GetShowFormattingMarks() const = 0;
    virtual void SetNoHyphenBreak(bool on) = 0;
    virtual bool GetNoHyphenBreak() const = 0;
    virtual void SetSpacing(bool on) = 0;
    virtual bool GetSpacing() const = 0;
    virtual void SetLeadingPageBreak(bool on) = 0;
    virtual bool GetLeadingPageBreak() const = 0;
    virtual void SetMirrorMargins(bool on) = 0;
    virtual bool GetMirrorMargins() const = 0;
    virtual void SetJustify(bool on) = 0;
    virtual bool GetJustify() const = 0;
    virtual void SetTrailingSpaceDecoration(bool on) = 0;
    virtual bool GetTrailingSpaceDecoration() const = 0;
    virtual void SetAutoHyphenation(bool on) = 0;
    virtual bool GetAutoHyphenation() const = 0;
    virtual void SetHyphenationZone(std::int32_t zone) = 0;
    virtual std::int32_t GetHyphenationZone() const = 0;
    virtual void SetPageParity(bool on) = 0;
    virtual bool GetPageParity() const = 0;
    virtual void SetTypographyMode(std::int32_t mode) = 0;
    virtual std::int32_t GetTypographyMode() const = 0;
    virtual void SetListTab(bool on) = 0;
    virtual bool GetListTab() const = 0;
    virtual void SetJustifyLineBreaks(bool on) = 0;
    virtual bool GetJustifyLineBreaks() const = 0;
};

// The one kind of switches. It is final, and the document hands it out as itself, so that a read
// through the document compiles to a plain load.
class SimplePaginationOptions final : public iPaginationOptions {
public:
    void SetChangeView(std::uint32_t view) override { m_change_view = view; }
    std::uint32_t GetChangeView() const override { return m_change_view; }
    void SetCompatibilityLevel(float level) override { m_compatibility_level = level; }
    float GetCompatibilityLevel() const override { return m_compatibility_level; }
    void SetShowFormattingMarks(bool on) override { m_show_formatting_marks = on; }
    bool GetShowFormattingMarks() const override { return m_show_formatting_marks; }
    void SetNoHyphenBreak(bool on) override { m_no_hyphen_break = on; }
    bool GetNoHyphenBreak() const override { return m_no_hyphen_break; }
    void SetSpacing(bool on) override { m_spacing = on; }
    bool GetSpacing() const override { return m_spacing; }
    void SetLeadingPageBreak(bool on) override { m_leading_page_break = on; }
    bool GetLeadingPageBreak() const override { return m_leading_page_break; }
    void SetMirrorMargins(bool on) override { m_mirror_margins = on; }
    bool GetMirrorMargins() const override { return m_mirror_margins; }
    void SetJustify(bool on) override { m_justify = on; }
    bool GetJustify() const override { return m_justify; }
    void SetTrailingSpaceDecoration(bool on) override { m_trailing_space_decoration = on; }
    bool GetTrailingSpaceDecoration() const override { return m_trailing_space_decoration; }
    void SetAutoHyphenation(bool on) override { m_auto_hyphenation = on; }
    bool GetAutoHyphenation() const override { return m_auto_hyphenation; }
    void SetHyphenationZone(std::int32_t zone) override { m_hyphenation_zone = zone; }
    std::int32_t GetHyphenationZone() const override { return m_hyphenation_zone; }
    void SetPageParity(bool on) override { m_page_parity = on; }
    bool GetPageParity() const override { return m_page_parity; }
    void SetTypographyMode(std::int32_t mode) override { m_typography_mode = mode; }
    std::int32_t GetTypographyMode() const override { return m_typography_mode; }
    void SetListTab(bool on) override { m_list_tab = on; }
    bool GetListTab() const override { return m_list_tab; }
    void SetJustifyLineBreaks(bool on) override { m_justify_line_breaks = on; }
    bool GetJustifyLineBreaks() const override { return m_justify_line_breaks; }

private:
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
