/*
 * Implements the parts of the paragraph style that do more than read or store one field. Spacing
 * variants are written as a value plus a mark in m_flags, and their getters consult the mark
 * first. Line heights go into one shared integer field together with a mode, so the last setter
 * called decides both. Tab stops pass through a single position comparison, used for sorting and
 * for searching alike. CopyParagraphFrom brings these together by reading another style through
 * its interface and replaying the values through the setters in a deliberate order.
 */
#include "Layout/FlowDocument/Styles/SimpleParagraphStyle.h"

#include <algorithm>

#include "Layout/FlowDocument/LayoutAssert.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kFile = "Layout/FlowDocument/impl/SimpleParagraphStyle";

// Looks at the position alone, so two tabs at one position count as equal whatever their
// alignment. Sorting and the binary search in AddTabStop must share this order, or the search
// would miss entries.
bool PositionBefore(const Tab& a, const Tab& b) {
    return a.GetPosition() < b.GetPosition();
}

}  // namespace

SimpleParagraphStyle::SimpleParagraphStyle() = default;

SimpleParagraphStyle::SimpleParagraphStyle(const SimpleParagraphStyle& other) = default;

// Every field is copied by name here, while the copy constructor is defaulted. A field added to
// the class must be added to this list too, or assignment silently leaves the old value in place.
SimpleParagraphStyle& SimpleParagraphStyle::operator=(const SimpleParagraphStyle& other) {
    if (this == &other) {
        return *this;
    }
    m_text = other.m_text;
    m_flags = other.m_flags;
    m_has_borders = other.m_has_borders;
    m_borders.CopyFrom(other.m_borders);
    m_start_indent = other.m_start_indent;
    m_end_indent = other.m_end_indent;
    m_text_indent = other.m_text_indent;
    m_text_indent_char = other.m_text_indent_char;
    m_space_before = other.m_space_before;
    m_space_after = other.m_space_after;
    m_background = other.m_background;
    m_justification = other.m_justification;
    m_stacking_direction = other.m_stacking_direction;
    m_line_height_multiple = other.m_line_height_multiple;
    m_line_height = other.m_line_height;
    m_line_breaking_rule = other.m_line_breaking_rule;
    m_line_height_mode = other.m_line_height_mode;
    m_default_tab_stop = other.m_default_tab_stop;
    m_outline_level = other.m_outline_level;
    m_spaces_per_tab = other.m_spaces_per_tab;
    m_orphan_limit = other.m_orphan_limit;
    m_widow_limit = other.m_widow_limit;
    m_tabs = other.m_tabs;
    m_space_before_percent = other.m_space_before_percent;
    m_space_after_percent = other.m_space_after_percent;
    m_space_before_auto = other.m_space_before_auto;
    m_space_after_auto = other.m_space_after_auto;
    m_excel_line_angle = other.m_excel_line_angle;
    m_space_before_lines = other.m_space_before_lines;
    m_space_after_lines = other.m_space_after_lines;
    return *this;
}

SimpleParagraphStyle::~SimpleParagraphStyle() = default;

// The check comes before the text part is touched, which is how the old face survives a refused
// empty one.
void SimpleParagraphStyle::SetFontFace(StringRef face) {
    if (face.IsEmpty()) {
        RaiseLayoutAssert("face.size() != 0", 402, kFile, "SetFontFace");
    }
    m_text.SetFontFace(face);
}

double SimpleParagraphStyle::GetSpaceAfterPercent() const {
    return Flag(kSpaceAfterPercentSet) ? m_space_after_percent : 0;
}

void SimpleParagraphStyle::SetSpaceAfterPercent(double percent) {
    m_space_after_percent = percent;
    SetFlag(kSpaceAfterPercentSet, true);
}

double SimpleParagraphStyle::GetSpaceBeforePercent() const {
    return Flag(kSpaceBeforePercentSet) ? m_space_before_percent : 0;
}

void SimpleParagraphStyle::SetSpaceBeforePercent(double percent) {
    m_space_before_percent = percent;
    SetFlag(kSpaceBeforePercentSet, true);
}

// The mark goes on even when the value is false, so it records that a choice was made, not that
// the spacing is automatic. The getter needs both.
void SimpleParagraphStyle::SetSpaceBeforeAuto(bool on) {
    m_space_before_auto = on;
    SetFlag(kSpaceBeforeAutoSet, true);
}

bool SimpleParagraphStyle::GetSpaceBeforeAuto() const {
    return Flag(kSpaceBeforeAutoSet) && m_space_before_auto;
}

void SimpleParagraphStyle::SetSpaceAfterAuto(bool on) {
    m_space_after_auto = on;
    SetFlag(kSpaceAfterAutoSet, true);
}

bool SimpleParagraphStyle::GetSpaceAfterAuto() const {
    return Flag(kSpaceAfterAutoSet) && m_space_after_auto;
}

void SimpleParagraphStyle::SetSpaceBeforeLines(std::int32_t lines) {
    m_space_before_lines = lines;
    SetFlag(kSpaceBeforeLinesSet, true);
}

std::int32_t SimpleParagraphStyle::GetSpaceBeforeLines() const {
    return Flag(kSpaceBeforeLinesSet) ? m_space_before_lines : 0;
}

void SimpleParagraphStyle::SetSpaceAfterLines(std::int32_t lines) {
    m_space_after_lines = lines;
    SetFlag(kSpaceAfterLinesSet, true);
}

std::int32_t SimpleParagraphStyle::GetSpaceAfterLines() const {
    return Flag(kSpaceAfterLinesSet) ? m_space_after_lines : 0;
}

// Asking for the mutable box is enough to make HasBorders true, even if the caller then changes
// nothing. Use GetBorders for reading.
iBoxBorder& SimpleParagraphStyle::GetMutableBorders() {
    m_has_borders = true;
    return m_borders;
}

void SimpleParagraphStyle::SetBorders(const iBoxBorder& borders) {
    // Passing the style's own box skips the self-copy and only turns the borders on.
    if (&borders != &m_borders) {
        m_borders.CopyFrom(borders);
    }
    m_has_borders = true;
}

// Shares m_line_height with SetLineHeightAtLeast. Calling this with 12 and then the other with 10
// leaves 10 pt and mode 2.
void SimpleParagraphStyle::SetLineHeightExactly(double points) {
    m_line_height = UnitsFromPoints(points);
    m_line_height_mode = 3;
}

void SimpleParagraphStyle::SetLineHeightAtLeast(double points) {
    m_line_height = UnitsFromPoints(points);
    m_line_height_mode = 2;
}

void SimpleParagraphStyle::SortTabStops() {
    std::sort(m_tabs.begin(), m_tabs.end(), PositionBefore);
}

// Replaces the whole list and does not merge: two tabs at one position both stay, in no guaranteed
// order, because std::sort is not stable.
void SimpleParagraphStyle::SetTabStops(const std::vector<Tab>& tabs) {
    // Copied first, so that a list of the style's own entries survives.
    std::vector<Tab> copies(tabs);
    m_tabs.swap(copies);
    SortTabStops();
}

void SimpleParagraphStyle::AddTabStop(const Tab& tab) {
    // A tab past the last one keeps the order by itself, so a list built in ascending order never
    // needs sorting.
    if (m_tabs.empty() || tab.GetPosition() > m_tabs.back().GetPosition()) {
        m_tabs.push_back(tab);
        return;
    }
    const auto at = std::lower_bound(m_tabs.begin(), m_tabs.end(), tab, PositionBefore);
    // With tabs at 36 and 72, adding another at 72 changes only the alignment of the existing
    // entry, while adding one at 50 falls through to the append and sort below.
    if (at != m_tabs.end() && at->GetPosition() == tab.GetPosition()) {
        at->SetAlignment(tab.GetAlignment());
        return;
    }
    m_tabs.push_back(tab);
    SortTabStops();
}

// Appends without sorting, so the caller should give it a position past the earlier tabs to keep
// the order AddTabStop searches by. The reference lasts only until the list next grows, is sorted
// or is replaced.
Tab& SimpleParagraphStyle::AppendTabStop() {
    m_tabs.emplace_back(0);
    return m_tabs.back();
}

iParagraphStyle& SimpleParagraphStyle::CopyParagraphFrom(const iParagraphStyle& other) {
    if (this == &other) {
        return *this;
    }
    CopyFrom(other);
    // Spacing values are applied only where the source reports something. A zero or false answer
    // makes no setter call here, so it neither overwrites a value nor turns on a mark.
    if (other.GetSpaceAfterLines() != 0) {
        SetSpaceAfterLines(other.GetSpaceAfterLines());
    }
    if (other.GetSpaceAfterPercent() > 0) {
        SetSpaceAfterPercent(other.GetSpaceAfterPercent());
    }
    if (other.GetSpaceAfterAuto()) {
        SetSpaceAfterAuto(true);
    }
    if (other.GetSpaceAfter() != 0) {
        SetSpaceAfter(other.GetSpaceAfter());
    }
    if (other.GetSpaceBeforeLines() != 0) {
        SetSpaceBeforeLines(other.GetSpaceBeforeLines());
    }
    if (other.GetSpaceBeforePercent() > 0) {
        SetSpaceBeforePercent(other.GetSpaceBeforePercent());
    }
    if (other.GetSpaceBeforeAuto()) {
        SetSpaceBeforeAuto(true);
    }
    if (other.GetSpaceBefore() != 0) {
        SetSpaceBefore(other.GetSpaceBefore());
    }
    // From here on, apart from the borders, values are taken over unconditionally, zeros included.
    SetStartIndent(other.GetStartIndent());
    SetEndIndent(other.GetEndIndent());
    SetTextIndent(other.GetTextIndent());
    SetTextIndentChar(other.GetTextIndentChar());
    SetBackground(other.GetBackground());
    SetLineBreakingRule(other.GetLineBreakingRule());
    SetJustification(other.GetJustification());
    // SetBorders turns the borders on, so it is skipped when neither style has any.
    if (HasBorders() || other.HasBorders()) {
        SetBorders(other.GetBorders());
    }
    SetDefaultTabStop(other.GetDefaultTabStop());
    SetSpacesPerTab(other.GetSpacesPerTab());
    SetStackingDirection(other.GetStackingDirection());
    SetLineHeightMultiple(other.GetLineHeightMultiple());
    SetLineHeightExactly(other.GetLineHeightExactly());
    SetLineHeightAtLeast(other.GetLineHeightAtLeast());
    // Must follow the two height setters, which force the mode to 3 and then 2. For a source in
    // mode 1, this line is what brings the mode back to 1.
    SetLineHeightMode(other.GetLineHeightMode());
    SetTabStops(other.GetTabStops());
    SetShouldSkipLineNumbering(other.GetShouldSkipLineNumbering());
    SetDisplayRtl(other.GetDisplayRtl());
    SetKeepWithNext(other.GetKeepWithNext());
    SetKeepLinesTogether(other.GetKeepLinesTogether());
    SetOrphanLineLimit(other.GetOrphanLineLimit());
    SetWidowLineLimit(other.GetWidowLineLimit());
    SetOutlineLevel(other.GetOutlineLevel());
    SetAdjustRightIndent(other.GetAdjustRightIndent());
    SetPageBreakBefore(other.GetPageBreakBefore());
    SetExcelLineAngle(other.GetExcelLineAngle());
    SetSuppressAutoHyphens(other.GetSuppressAutoHyphens());
    return *this;
}

}  // namespace Layout
}  // namespace qel
