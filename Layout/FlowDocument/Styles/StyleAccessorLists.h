// The accessor pairs of the styles as lists, so that the styles that answer every pair in the
// same way (the inheriting styles by their inheritance index, the compact records by passing
// the call on to their body) write that way once. Each entry is
// X(value type, getter, setter, inheritance index).
#pragma once

// The text accessors that inherit. The colour (a word and a flag) is not among them.
#define LAYOUT_INHERITED_TEXT_ACCESSORS(X)                                                      \
    X(double, GetFontSize, SetFontSize, kIndexFontSize)                                         \
    X(const iBorder&, GetTextBorder, SetTextBorder, kIndexTextBorder)                           \
    X(StringRef, GetFontFace, SetFontFace, kIndexFontFamily)                                    \
    X(bool, GetBold, SetBold, kIndexBold)                                                       \
    X(std::int32_t, GetTextClass, SetTextClass, kIndexTextClass)                                \
    X(bool, GetItalic, SetItalic, kIndexItalic)                                                 \
    X(bool, GetAllCaps, SetAllCaps, kIndexCaps)                                                 \
    X(bool, GetSmallCaps, SetSmallCaps, kIndexCaps)                                             \
    X(bool, GetSuperscript, SetSuperscript, kIndexScript)                                       \
    X(std::int32_t, GetSpacingAdjustment, SetSpacingAdjustment, kIndexSpacingAdjustment)        \
    X(bool, GetSubscript, SetSubscript, kIndexScript)                                           \
    X(std::int32_t, GetUnderlineStyle, SetUnderlineStyle, kIndexUnderlineStyle)                 \
    X(std::uint32_t, GetUnderlineColor, SetUnderlineColor, kIndexUnderlineColor)                \
    X(bool, GetStrikethrough, SetStrikethrough, kIndexStrikethrough)                            \
    X(bool, GetDoubleStrikethrough, SetDoubleStrikethrough, kIndexStrikethrough)                \
    X(std::uint32_t, GetStrokeColor, SetStrokeColor, kIndexStrokeColor)                         \
    X(std::int32_t, GetStrokeWidth, SetStrokeWidth, kIndexStrokeWidth)                          \
    X(std::uint8_t, GetFlowDirection, SetFlowDirection, kIndexFlowDirection)                    \
    X(bool, GetKerning, SetKerning, kIndexKerning)                                              \
    X(bool, GetStandardLigatures, SetStandardLigatures, kIndexLigatures)                        \
    X(bool, GetContextualLigatures, SetContextualLigatures, kIndexLigatures)                    \
    X(bool, GetContextualAlternatives, SetContextualAlternatives, kIndexContextualAlternatives) \
    X(bool, GetHistoricalLigatures, SetHistoricalLigatures, kIndexLigatures)                    \
    X(bool, GetDiscretionaryLigatures, SetDiscretionaryLigatures, kIndexLigatures)              \
    X(bool, GetRightToLeft, SetRightToLeft, kIndexRightToLeft)                                  \
    X(std::uint32_t, GetTextBackgroundColor, SetTextBackgroundColor, kIndexTextBackgroundColor) \
    X(double, GetXScaling, SetXScaling, kIndexXScaling)                                         \
    X(double, GetVerticalPositionAdjustment, SetVerticalPositionAdjustment,                     \
      kIndexVerticalPositionAdjustment)                                                         \
    X(StringRef, GetLocale, SetLocale, kIndexLocale)

// The text accessors that do not inherit (the index is not used).
#define LAYOUT_OWN_TEXT_ACCESSORS(X)                          \
    X(StringRef, GetName, SetName, -1)                        \
    X(bool, GetUsePreciseAscender, SetUsePreciseAscender, -1) \
    X(bool, GetUsePreciseDescender, SetUsePreciseDescender, -1)

// The paragraph accessors that inherit.
#define LAYOUT_INHERITED_PARAGRAPH_ACCESSORS(X)                                                    \
    X(double, GetSpaceAfterPercent, SetSpaceAfterPercent, kIndexSpaceAfterPercent)                 \
    X(double, GetSpaceBeforePercent, SetSpaceBeforePercent, kIndexSpaceBeforePercent)              \
    X(double, GetStartIndent, SetStartIndent, kIndexStartIndent)                                   \
    X(double, GetEndIndent, SetEndIndent, kIndexEndIndent)                                         \
    X(double, GetTextIndent, SetTextIndent, kIndexTextIndent)                                      \
    X(double, GetTextIndentChar, SetTextIndentChar, kIndexTextIndentChar)                          \
    X(double, GetSpaceBefore, SetSpaceBefore, kIndexSpaceBefore)                                   \
    X(bool, GetSpaceBeforeAuto, SetSpaceBeforeAuto, kIndexSpaceBeforeAuto)                         \
    X(bool, GetSpaceAfterAuto, SetSpaceAfterAuto, kIndexSpaceAfterAuto)                            \
    X(std::int32_t, GetSpaceBeforeLines, SetSpaceBeforeLines, kIndexSpaceBeforePercent)            \
    X(std::int32_t, GetSpaceAfterLines, SetSpaceAfterLines, kIndexSpaceAfterPercent)               \
    X(std::uint32_t, GetBackground, SetBackground, kIndexBackground)                               \
    X(std::int32_t, GetOutlineLevel, SetOutlineLevel, kIndexOutlineLevel)                          \
    X(double, GetSpaceAfter, SetSpaceAfter, kIndexSpaceAfter)                                      \
    X(std::int32_t, GetLineBreakingRule, SetLineBreakingRule, kIndexLineBreakingRule)              \
    X(std::uint8_t, GetJustification, SetJustification, kIndexJustification)                       \
    X(const iBoxBorder&, GetBorders, SetBorders, kIndexBorders)                                    \
    X(double, GetDefaultTabStop, SetDefaultTabStop, kIndexDefaultTabStop)                          \
    X(std::int32_t, GetSpacesPerTab, SetSpacesPerTab, kIndexSpacesPerTab)                          \
    X(std::uint8_t, GetStackingDirection, SetStackingDirection, kIndexStackingDirection)           \
    X(double, GetLineHeightMultiple, SetLineHeightMultiple, kIndexLineHeightMultiple)              \
    X(double, GetLineHeightExactly, SetLineHeightExactly, kIndexLineHeight)                        \
    X(double, GetLineHeightAtLeast, SetLineHeightAtLeast, kIndexLineHeight)                        \
    X(std::int32_t, GetLineHeightMode, SetLineHeightMode, kIndexLineHeight)                        \
    X(const std::vector<Tab>&, GetTabStops, SetTabStops, kIndexTabStops)                           \
    X(bool, GetShouldSkipLineNumbering, SetShouldSkipLineNumbering, kIndexShouldSkipLineNumbering) \
    X(bool, GetDisplayRtl, SetDisplayRtl, kIndexDisplayRtl)                                        \
    X(bool, GetKeepWithNext, SetKeepWithNext, kIndexKeepWithNext)                                  \
    X(bool, GetKeepLinesTogether, SetKeepLinesTogether, kIndexKeepLinesTogether)                   \
    X(std::int32_t, GetOrphanLineLimit, SetOrphanLineLimit, kIndexOrphanLineLimit)                 \
    X(std::int32_t, GetWidowLineLimit, SetWidowLineLimit, kIndexWidowLineLimit)                    \
    X(bool, GetPageBreakBefore, SetPageBreakBefore, kIndexPageBreakBefore)                         \
    X(bool, GetSuppressAutoHyphens, SetSuppressAutoHyphens, kIndexSuppressAutoHyphens)

// The paragraph accessors that do not inherit.
#define LAYOUT_OWN_PARAGRAPH_ACCESSORS(X)                   \
    X(bool, GetAdjustRightIndent, SetAdjustRightIndent, -1) \
    X(std::int8_t, GetExcelLineAngle, SetExcelLineAngle, -1)

// Declares a pair as overrides.
#define LAYOUT_DECLARE_ACCESSOR_PAIR(type, getter, setter, index) \
    type getter() const override;                                 \
    void setter(type value) override;
