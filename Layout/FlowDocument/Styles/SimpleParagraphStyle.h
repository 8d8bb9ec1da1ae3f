// The plain paragraph style: a plain text style as its text part and every paragraph property
// held in the object and always set, the tab stops kept in position order.
#pragma once

#include <cstdint>
#include <vector>

#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Layout/FlowDocument/Styles/SimpleBoxBorder.h"
#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"
#include "Layout/FlowDocument/Styles/Tab.h"

namespace qel {
namespace Layout {

// A value type. A new style has the plain text style's defaults, outline level -1, default tab
// stop 36 pt, justification 1, stacking direction 3, line height mode 1, both line limits 2 and
// AdjustRightIndent on; everything else 0, false or empty, and no borders or tab stops.
class SimpleParagraphStyle : public iParagraphStyle {
public:
    // The starting values come from the initialisers on the fields at the end of the class, so a
    // default is changed there.
    SimpleParagraphStyle();
    SimpleParagraphStyle(const SimpleParagraphStyle& other);
    // Copies field by field from another object of this class, marks and flag word included, so
    // unlike CopyParagraphFrom it also carries over zeros and cleared spacing.
    SimpleParagraphStyle& operator=(const SimpleParagraphStyle& other);
    ~SimpleParagraphStyle() override;

    // The text part, a plain text style.
    const SimpleTextStyle& GetTextPart() const { return m_text; }

    // Accepts any implementation of the interface, since it reads the source only through virtual
    // getters. The result is not always an exact copy: spacing that the source reports as zero or
    // false is passed over.
    iParagraphStyle& CopyParagraphFrom(const iParagraphStyle& other) override;

    // Raises LayoutAssertException "face.size() != 0" for an empty face; the face is kept.
    iBorder& GetMutableTextBorder() override { return m_text.GetMutableTextBorder(); }
    // The text properties from here to SetLocale are forwarded to m_text and have no second copy
    // in this class, so GetTextPart always shows the same values. SetFontFace is the one that adds
    // a check of its own before forwarding.
    StringRef GetName() const override { return m_text.GetName(); }
    void SetName(StringRef name) override { m_text.SetName(name); }
    double GetFontSize() const override { return m_text.GetFontSize(); }
    void SetFontSize(double points) override { m_text.SetFontSize(points); }
    const iBorder& GetTextBorder() const override { return m_text.GetTextBorder(); }
    void SetTextBorder(const iBorder& border) override { m_text.SetTextBorder(border); }
    StringRef GetFontFace() const override { return m_text.GetFontFace(); }
    void SetFontFace(StringRef face) override;
    bool GetBold() const override { return m_text.GetBold(); }
    void SetBold(bool on) override { m_text.SetBold(on); }
    std::int32_t GetTextClass() const override { return m_text.GetTextClass(); }
    void SetTextClass(std::int32_t text_class) override { m_text.SetTextClass(text_class); }
    // The property index belongs to the text part. These three calls never reach m_flags, so they
    // can neither report nor clear a paragraph property such as the spacing marks or KeepWithNext.
    bool IsPropertySet(std::int32_t index) const override { return m_text.IsPropertySet(index); }
    void ClearProperty(std::int32_t index) override { m_text.ClearProperty(index); }
    void ClearProperties(std::uint32_t low, std::uint32_t high) override {
        m_text.ClearProperties(low, high);
    }
    bool GetItalic() const override { return m_text.GetItalic(); }
    void SetItalic(bool on) override { m_text.SetItalic(on); }
    bool GetAllCaps() const override { return m_text.GetAllCaps(); }
    void SetAllCaps(bool on) override { m_text.SetAllCaps(on); }
    bool GetSmallCaps() const override { return m_text.GetSmallCaps(); }
    void SetSmallCaps(bool on) override { m_text.SetSmallCaps(on); }
    bool GetSuperscript() const override { return m_text.GetSuperscript(); }
    void SetSuperscript(bool on) override { m_text.SetSuperscript(on); }
    std::int32_t GetSpacingAdjustment() const override { return m_text.GetSpacingAdjustment(); }
    void SetSpacingAdjustment(std::int32_t value) override { m_text.SetSpacingAdjustment(value); }
    bool GetSubscript() const override { return m_text.GetSubscript(); }
    void SetSubscript(bool on) override { m_text.SetSubscript(on); }
    std::int32_t GetUnderlineStyle() const override { return m_text.GetUnderlineStyle(); }
    void SetUnderlineStyle(std::int32_t style) override { m_text.SetUnderlineStyle(style); }
    std::uint32_t GetUnderlineColor() const override { return m_text.GetUnderlineColor(); }
    void SetUnderlineColor(std::uint32_t color) override { m_text.SetUnderlineColor(color); }
    bool GetStrikethrough() const override { return m_text.GetStrikethrough(); }
    void SetStrikethrough(bool on) override { m_text.SetStrikethrough(on); }
    bool GetDoubleStrikethrough() const override { return m_text.GetDoubleStrikethrough(); }
    void SetDoubleStrikethrough(bool on) override { m_text.SetDoubleStrikethrough(on); }
    ColorValue GetColor() const override { return m_text.GetColor(); }
    void SetColor(std::uint32_t color, bool automatic) override {
        m_text.SetColor(color, automatic);
    }
    std::uint32_t GetStrokeColor() const override { return m_text.GetStrokeColor(); }
    void SetStrokeColor(std::uint32_t color) override { m_text.SetStrokeColor(color); }
    std::int32_t GetStrokeWidth() const override { return m_text.GetStrokeWidth(); }
    void SetStrokeWidth(std::int32_t width) override { m_text.SetStrokeWidth(width); }
    std::uint8_t GetFlowDirection() const override { return m_text.GetFlowDirection(); }
    void SetFlowDirection(std::uint8_t direction) override { m_text.SetFlowDirection(direction); }
    bool GetKerning() const override { return m_text.GetKerning(); }
    void SetKerning(bool on) override { m_text.SetKerning(on); }
    bool GetStandardLigatures() const override { return m_text.GetStandardLigatures(); }
    void SetStandardLigatures(bool on) override { m_text.SetStandardLigatures(on); }
    bool GetContextualLigatures() const override { return m_text.GetContextualLigatures(); }
    void SetContextualLigatures(bool on) override { m_text.SetContextualLigatures(on); }
    bool GetContextualAlternatives() const override { return m_text.GetContextualAlternatives(); }
    void SetContextualAlternatives(bool on) override { m_text.SetContextualAlternatives(on); }
    bool GetHistoricalLigatures() const override { return m_text.GetHistoricalLigatures(); }
    void SetHistoricalLigatures(bool on) override { m_text.SetHistoricalLigatures(on); }
    bool GetDiscretionaryLigatures() const override { return m_text.GetDiscretionaryLigatures(); }
    void SetDiscretionaryLigatures(bool on) override { m_text.SetDiscretionaryLigatures(on); }
    bool GetRightToLeft() const override { return m_text.GetRightToLeft(); }
    void SetRightToLeft(bool on) override { m_text.SetRightToLeft(on); }
    std::uint32_t GetTextBackgroundColor() const override {
        return m_text.GetTextBackgroundColor();
    }
    void SetTextBackgroundColor(std::uint32_t color) override {
        m_text.SetTextBackgroundColor(color);
    }
    void SetUsePreciseAscender(bool on) override { m_text.SetUsePreciseAscender(on); }
    bool GetUsePreciseAscender() const override { return m_text.GetUsePreciseAscender(); }
    void SetUsePreciseDescender(bool on) override { m_text.SetUsePreciseDescender(on); }
    bool GetUsePreciseDescender() const override { return m_text.GetUsePreciseDescender(); }
    // Answers the flag word of the text part. The paragraph's own word, m_flags, is private and is
    // read only through the individual getters.
    std::uint32_t GetFlags() const override { return m_text.GetFlags(); }
    double GetXScaling() const override { return m_text.GetXScaling(); }
    void SetXScaling(double factor) override { m_text.SetXScaling(factor); }
    double GetVerticalPositionAdjustment() const override {
        return m_text.GetVerticalPositionAdjustment();
    }
    void SetVerticalPositionAdjustment(double points) override {
        m_text.SetVerticalPositionAdjustment(points);
    }
    StringRef GetLocale() const override { return m_text.GetLocale(); }
    void SetLocale(StringRef locale) override { m_text.SetLocale(locale); }

    // The percent, auto and lines variants of spacing each have a value field and a mark. Without
    // the mark the getter answers 0 or false, so a caller cannot tell an unset variant from one
    // set to 0 or false.
    double GetSpaceAfterPercent() const override;
    void SetSpaceAfterPercent(double percent) override;
    double GetSpaceBeforePercent() const override;
    void SetSpaceBeforePercent(double percent) override;
    // Indents and plain spacing are kept as doubles exactly as given, with no conversion and no
    // range check, so negative values are stored too.
    double GetStartIndent() const override { return m_start_indent; }
    void SetStartIndent(double points) override { m_start_indent = points; }
    double GetEndIndent() const override { return m_end_indent; }
    void SetEndIndent(double points) override { m_end_indent = points; }
    double GetTextIndent() const override { return m_text_indent; }
    void SetTextIndent(double points) override { m_text_indent = points; }
    double GetTextIndentChar() const override { return m_text_indent_char; }
    void SetTextIndentChar(double value) override { m_text_indent_char = value; }
    // Independent of the percent, auto and lines variants: setting one leaves the others as they
    // are, and this class does not decide which of them wins. A reader of the style has to look at
    // all four.
    double GetSpaceBefore() const override { return m_space_before; }
    void SetSpaceBefore(double points) override { m_space_before = points; }
    void SetSpaceBeforeAuto(bool on) override;
    bool GetSpaceBeforeAuto() const override;
    void SetSpaceAfterAuto(bool on) override;
    bool GetSpaceAfterAuto() const override;
    void SetSpaceBeforeLines(std::int32_t lines) override;
    std::int32_t GetSpaceBeforeLines() const override;
    void SetSpaceAfterLines(std::int32_t lines) override;
    std::int32_t GetSpaceAfterLines() const override;
    // The paragraph's own colour. It is separate from GetTextBackgroundColor, held in the text
    // part, and from the background colour inside the border box; setting one does not change the
    // others.
    std::uint32_t GetBackground() const override { return m_background; }
    void SetBackground(std::uint32_t color) override { m_background = color; }
    std::int32_t GetOutlineLevel() const override { return m_outline_level; }
    void SetOutlineLevel(std::int32_t level) override { m_outline_level = level; }
    double GetSpaceAfter() const override { return m_space_after; }
    void SetSpaceAfter(double points) override { m_space_after = points; }
    std::int32_t GetLineBreakingRule() const override { return m_line_breaking_rule; }
    void SetLineBreakingRule(std::int32_t rule) override { m_line_breaking_rule = rule; }
    std::uint8_t GetJustification() const override { return m_justification; }
    void SetJustification(std::uint8_t justification) override { m_justification = justification; }
    // Ask this before using GetBorders, which always answers a box, even when the style counts as
    // having none.
    bool HasBorders() const override { return m_has_borders; }
    const iBoxBorder& GetBorders() const override { return m_borders; }
    iBoxBorder& GetMutableBorders() override;
    void SetBorders(const iBoxBorder& borders) override;
    // Only the flag is dropped. The box keeps its edges and colours, so a later GetMutableBorders
    // shows them again rather than starting from a blank box.
    void RemoveBorders() override { m_has_borders = false; }
    // Held in integer units, 40 to the point: the starting 1440 reads back as 36 pt. Values that
    // are not a multiple of 0.025 pt therefore cannot come back exactly.
    double GetDefaultTabStop() const override { return PointsFromUnits(m_default_tab_stop); }
    void SetDefaultTabStop(double points) override { m_default_tab_stop = UnitsFromPoints(points); }
    std::int32_t GetSpacesPerTab() const override { return m_spaces_per_tab; }
    void SetSpacesPerTab(std::int32_t spaces) override { m_spaces_per_tab = spaces; }
    std::uint8_t GetStackingDirection() const override { return m_stacking_direction; }
    void SetStackingDirection(std::uint8_t direction) override { m_stacking_direction = direction; }
    double GetLineHeightMultiple() const override { return m_line_height_multiple; }
    void SetLineHeightMultiple(double factor) override { m_line_height_multiple = factor; }
    // The three height getters answer the same stored number in every mode. Only GetLineHeightMode
    // tells whether it was last set as an exact height or as a minimum.
    double GetLineHeight() const override { return PointsFromUnits(m_line_height); }
    double GetLineHeightExactly() const override { return GetLineHeight(); }
    void SetLineHeightExactly(double points) override;
    double GetLineHeightAtLeast() const override { return GetLineHeight(); }
    void SetLineHeightAtLeast(double points) override;
    std::int32_t GetLineHeightMode() const override { return m_line_height_mode; }
    // Changes the mode and leaves the height alone. After SetLineHeightExactly(12), a call with 1
    // still leaves 12 pt in the height getters. Call it after the height setters, as each of those
    // sets a mode itself.
    void SetLineHeightMode(std::int32_t mode) override { m_line_height_mode = mode; }
    // A reference to the live list, not a copy. Adding, appending or replacing tabs can invalidate
    // iterators and element references taken from it.
    const std::vector<Tab>& GetTabStops() const override { return m_tabs; }
    void SetTabStops(const std::vector<Tab>& tabs) override;
    void AddTabStop(const Tab& tab) override;
    Tab& AppendTabStop() override;
    // The switches below have no separate mark: the bit in m_flags is the value, so a switch
    // turned off looks the same as one never touched.
    bool GetShouldSkipLineNumbering() const override { return Flag(kSkipLineNumbering); }
    void SetShouldSkipLineNumbering(bool on) override { SetFlag(kSkipLineNumbering, on); }
    // Stored in the paragraph flag word, apart from GetRightToLeft, which lives in the text part.
    // Neither setter updates the other.
    bool GetDisplayRtl() const override { return Flag(kDisplayRtl); }
    void SetDisplayRtl(bool on) override { SetFlag(kDisplayRtl, on); }
    bool GetKeepWithNext() const override { return Flag(kKeepWithNext); }
    void SetKeepWithNext(bool on) override { SetFlag(kKeepWithNext, on); }
    bool GetKeepLinesTogether() const override { return Flag(kKeepLinesTogether); }
    void SetKeepLinesTogether(bool on) override { SetFlag(kKeepLinesTogether, on); }
    // Both line limits are stored as given; zero and negative counts are not rejected here.
    std::int32_t GetOrphanLineLimit() const override { return m_orphan_limit; }
    void SetOrphanLineLimit(std::int32_t lines) override { m_orphan_limit = lines; }
    std::int32_t GetWidowLineLimit() const override { return m_widow_limit; }
    void SetWidowLineLimit(std::int32_t lines) override { m_widow_limit = lines; }
    bool GetAdjustRightIndent() const override { return Flag(kAdjustRightIndent); }
    void SetAdjustRightIndent(bool on) override { SetFlag(kAdjustRightIndent, on); }
    bool GetPageBreakBefore() const override { return Flag(kPageBreakBefore); }
    void SetPageBreakBefore(bool on) override { SetFlag(kPageBreakBefore, on); }
    // Eight bits signed, so the angle must fit -128 to 127 before it is passed in.
    std::int8_t GetExcelLineAngle() const override { return m_excel_line_angle; }
    void SetExcelLineAngle(std::int8_t angle) override { m_excel_line_angle = angle; }
    bool GetSuppressAutoHyphens() const override { return Flag(kSuppressAutoHyphens); }
    void SetSuppressAutoHyphens(bool on) override { SetFlag(kSuppressAutoHyphens, on); }

private:
    // The paragraph flag word: the is-set marks of the spacing variants and the switches.
    enum ParagraphFlag : std::uint32_t {
        // The bits whose names end in Set say that the matching value field counts. Their setters
        // only ever turn them on, so a mark stays until the whole style is assigned from another.
        kSpaceBeforePercentSet = 1u << 0,
        kSpaceAfterPercentSet = 1u << 1,
        kDisplayRtl = 1u << 2,
        kSkipLineNumbering = 1u << 3,
        kSpaceBeforeAutoSet = 1u << 4,
        kSpaceAfterAutoSet = 1u << 5,
        kSpaceBeforeLinesSet = 1u << 6,
        kSpaceAfterLinesSet = 1u << 7,
        // From here on a bit is the switch itself, with no value field behind it.
        kKeepWithNext = 1u << 8,
        kKeepLinesTogether = 1u << 9,
        kAdjustRightIndent = 1u << 10,
        kPageBreakBefore = 1u << 11,
        kSuppressAutoHyphens = 1u << 12,
    };

    bool Flag(std::uint32_t bit) const { return (m_flags & bit) != 0; }
    // Touches only the given bit. A new style has 1024 in the word; SetKeepWithNext(true) makes it
    // 1280, and SetAdjustRightIndent(false) then leaves 256.
    void SetFlag(std::uint32_t bit, bool on) { m_flags = on ? (m_flags | bit) : (m_flags & ~bit); }
    void SortTabStops();

    // The fields from here to the end are listed one by one in operator=, so a new one has to be
    // added there as well.
    SimpleTextStyle m_text;
    // AdjustRightIndent is the one switch that starts on; no spacing variant is marked as set.
    std::uint32_t m_flags = kAdjustRightIndent;
    bool m_has_borders = false;
    // Held by value, so a box exists even while m_has_borders is false. The flag alone decides
    // whether it counts.
    SimpleBoxBorder m_borders;
    double m_start_indent = 0;
    double m_end_indent = 0;
    double m_text_indent = 0;
    double m_text_indent_char = 0;
    double m_space_before = 0;
    double m_space_after = 0;
    std::uint32_t m_background = 0;
    std::uint8_t m_justification = 1;
    std::uint8_t m_stacking_direction = 3;
    // Starts at 1.0, a neutral factor, and is not changed by the height setters or the mode.
    double m_line_height_multiple = 1.0;
    // In the same 40-per-point units as the default tab stop: 12 pt is held as 480.
    std::int32_t m_line_height = 0;
    std::int32_t m_line_breaking_rule = 1;
    std::int32_t m_line_height_mode = 1;
    std::int32_t m_default_tab_stop = 1440;
    std::int32_t m_outline_level = -1;
    std::int32_t m_spaces_per_tab = 0;
    std::int32_t m_orphan_limit = 2;
    std::int32_t m_widow_limit = 2;
    // AddTabStop finds duplicates by binary search and relies on ascending positions. SetTabStops
    // sorts, but AppendTabStop leaves the order to its caller.
    std::vector<Tab> m_tabs;
    // This field and the other percent, auto and lines fields mean nothing until their mark in
    // m_flags is on, so read them through the getters.
    double m_space_before_percent = 0;
    double m_space_after_percent = 0;
    bool m_space_before_auto = false;
    bool m_space_after_auto = false;
    std::int8_t m_excel_line_angle = 0;
    std::int32_t m_space_before_lines = 0;
    std::int32_t m_space_after_lines = 0;
};

}  // namespace Layout
}  // namespace qel
