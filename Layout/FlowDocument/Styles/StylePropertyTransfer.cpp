/*
 * Copies properties from one style to another in two ways. The transfer functions go by the
 * source's inheritance indexes: what the source sets is written to the destination, and what it
 * does not set is left as it was there. The paragraph version runs the text version first and then
 * adds its own properties. CopyTextDifferences ignores the indexes and compares the values the
 * getters give, calling a setter only where they differ. Some setters also change a related
 * property, so the order of the copies matters in places.
 */
#include "Layout/FlowDocument/Styles/Private/StylePropertyTransfer.h"

#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Layout/FlowDocument/Styles/SimpleBorder.h"

namespace qel {
namespace Layout {

// Nothing is cleared in the destination: an index that the source leaves unset causes no call at
// all. Values already set there survive, which lets several sources be laid over one destination,
// with the later one winning where both set a property.
void TransferSetTextProperties(iTextStyle& destination, const iTextStyle& source) {
    // The name has no index, so being non-empty is what counts as set; an unnamed source leaves
    // the destination's name alone.
    if (!source.GetName().IsEmpty()) {
        destination.SetName(source.GetName());
    }
    // The test asks the source only. Whether the destination already sets the property plays no
    // part.
    const auto set = [&source](std::int32_t index) { return source.IsPropertySet(index); };
    if (set(kIndexFontSize)) {
        destination.SetFontSize(source.GetFontSize());
    }
    if (set(kIndexTextBorder)) {
        destination.SetTextBorder(source.GetTextBorder());
    }
    if (set(kIndexFontFamily)) {
        destination.SetFontFace(source.GetFontFace());
    }
    if (set(kIndexBold)) {
        destination.SetBold(source.GetBold());
    }
    if (set(kIndexTextClass)) {
        destination.SetTextClass(source.GetTextClass());
    }
    if (set(kIndexItalic)) {
        destination.SetItalic(source.GetItalic());
    }
    // One index covers both kinds of capitals, so both are copied, the false one included. Copying
    // only the true one could leave the destination's earlier choice standing beside it.
    if (set(kIndexCaps)) {
        destination.SetAllCaps(source.GetAllCaps());
        destination.SetSmallCaps(source.GetSmallCaps());
    }
    if (set(kIndexScript)) {
        destination.SetSuperscript(source.GetSuperscript());
        destination.SetSubscript(source.GetSubscript());
    }
    if (set(kIndexSpacingAdjustment)) {
        destination.SetSpacingAdjustment(source.GetSpacingAdjustment());
    }
    if (set(kIndexUnderlineStyle)) {
        destination.SetUnderlineStyle(source.GetUnderlineStyle());
    }
    if (set(kIndexUnderlineColor)) {
        destination.SetUnderlineColor(source.GetUnderlineColor());
    }
    if (set(kIndexStrikethrough)) {
        // In this order: setting one strikethrough clears the other, the second copy restores it.
        destination.SetStrikethrough(source.GetStrikethrough());
        destination.SetDoubleStrikethrough(source.GetDoubleStrikethrough());
    }
    // The number and the automatic flag travel in one call, so the destination does not pass
    // through a state that mixes the old flag with the new number.
    if (set(kIndexColor)) {
        const ColorValue color = source.GetColor();
        destination.SetColor(color.m_color, color.m_auto);
    }
    if (set(kIndexStrokeColor)) {
        destination.SetStrokeColor(source.GetStrokeColor());
    }
    if (set(kIndexStrokeWidth)) {
        destination.SetStrokeWidth(source.GetStrokeWidth());
    }
    if (set(kIndexFlowDirection)) {
        destination.SetFlowDirection(source.GetFlowDirection());
    }
    if (set(kIndexKerning)) {
        destination.SetKerning(source.GetKerning());
    }
    // The index does not tell which of the four kinds was set, so all four are copied, and a kind
    // that is off in the source is turned off in the destination.
    if (set(kIndexLigatures)) {
        destination.SetStandardLigatures(source.GetStandardLigatures());
        destination.SetContextualLigatures(source.GetContextualLigatures());
        destination.SetHistoricalLigatures(source.GetHistoricalLigatures());
        destination.SetDiscretionaryLigatures(source.GetDiscretionaryLigatures());
    }
    if (set(kIndexContextualAlternatives)) {
        destination.SetContextualAlternatives(source.GetContextualAlternatives());
    }
    if (set(kIndexRightToLeft)) {
        destination.SetRightToLeft(source.GetRightToLeft());
    }
    if (set(kIndexTextBackgroundColor)) {
        destination.SetTextBackgroundColor(source.GetTextBackgroundColor());
    }
    if (set(kIndexXScaling)) {
        destination.SetXScaling(source.GetXScaling());
    }
    if (set(kIndexLocale)) {
        destination.SetLocale(source.GetLocale());
    }
    if (set(kIndexVerticalPositionAdjustment)) {
        destination.SetVerticalPositionAdjustment(source.GetVerticalPositionAdjustment());
    }
}

// Both arguments are also text styles, so the text part works on the same two objects. As there, a
// property that the source does not set is not touched.
void TransferSetParagraphProperties(iParagraphStyle& destination, const iParagraphStyle& source) {
    TransferSetTextProperties(destination, source);
    const auto set = [&source](std::int32_t index) { return source.IsPropertySet(index); };
    if (set(kIndexSpaceAfter)) {
        destination.SetSpaceAfter(source.GetSpaceAfter());
    }
    // The line count is copied first, and the percent follows only when it is above zero. A source
    // with 2 lines and a percent of 0.0 makes just the SetSpaceAfterLines(2) call; with a percent
    // of 50.0 it makes both, the percent last.
    if (set(kIndexSpaceAfterPercent)) {
        destination.SetSpaceAfterLines(source.GetSpaceAfterLines());
        if (source.GetSpaceAfterPercent() > 0.0) {
            destination.SetSpaceAfterPercent(source.GetSpaceAfterPercent());
        }
    }
    if (set(kIndexSpaceAfterAuto)) {
        destination.SetSpaceAfterAuto(source.GetSpaceAfterAuto());
    }
    if (set(kIndexSpaceBefore)) {
        destination.SetSpaceBefore(source.GetSpaceBefore());
    }
    // Follows the same rule as the space after: lines without condition, then the percent only if
    // positive. A NaN percent fails the comparison as well and is not copied.
    if (set(kIndexSpaceBeforePercent)) {
        destination.SetSpaceBeforeLines(source.GetSpaceBeforeLines());
        if (source.GetSpaceBeforePercent() > 0.0) {
            destination.SetSpaceBeforePercent(source.GetSpaceBeforePercent());
        }
    }
    if (set(kIndexSpaceBeforeAuto)) {
        destination.SetSpaceBeforeAuto(source.GetSpaceBeforeAuto());
    }
    if (set(kIndexStartIndent)) {
        destination.SetStartIndent(source.GetStartIndent());
    }
    if (set(kIndexEndIndent)) {
        destination.SetEndIndent(source.GetEndIndent());
    }
    if (set(kIndexTextIndent)) {
        destination.SetTextIndent(source.GetTextIndent());
    }
    if (set(kIndexTextIndentChar)) {
        destination.SetTextIndentChar(source.GetTextIndentChar());
    }
    if (set(kIndexBackground)) {
        destination.SetBackground(source.GetBackground());
    }
    if (set(kIndexLineBreakingRule)) {
        destination.SetLineBreakingRule(source.GetLineBreakingRule());
    }
    if (set(kIndexJustification)) {
        destination.SetJustification(source.GetJustification());
    }
    // The index being set does not mean that borders exist, so the two cases are told apart before
    // GetBorders is called.
    if (set(kIndexBorders)) {
        // A source without borders leaves the destination without them too.
        if (source.HasBorders()) {
            destination.SetBorders(source.GetBorders());
        } else {
            destination.RemoveBorders();
        }
    }
    if (set(kIndexDefaultTabStop)) {
        destination.SetDefaultTabStop(source.GetDefaultTabStop());
    }
    if (set(kIndexSpacesPerTab)) {
        destination.SetSpacesPerTab(source.GetSpacesPerTab());
    }
    if (set(kIndexStackingDirection)) {
        destination.SetStackingDirection(source.GetStackingDirection());
    }
    if (set(kIndexLineHeightMultiple)) {
        destination.SetLineHeightMultiple(source.GetLineHeightMultiple());
    }
    if (set(kIndexLineHeight)) {
        // The two value setters choose their modes; the mode copy comes last.
        destination.SetLineHeightExactly(source.GetLineHeightExactly());
        destination.SetLineHeightAtLeast(source.GetLineHeightAtLeast());
        // Without this line the mode chosen by SetLineHeightAtLeast would stand, as that setter
        // runs second. A source in the exact mode would then reach the destination in the at-least
        // mode, with the right numbers but another meaning.
        destination.SetLineHeightMode(source.GetLineHeightMode());
    }
    // The list is handed over as a whole. An empty list that the source sets is passed on too, so
    // a source can state that it has no stops.
    if (set(kIndexTabStops)) {
        destination.SetTabStops(source.GetTabStops());
    }
    if (set(kIndexShouldSkipLineNumbering)) {
        destination.SetShouldSkipLineNumbering(source.GetShouldSkipLineNumbering());
    }
    if (set(kIndexDisplayRtl)) {
        destination.SetDisplayRtl(source.GetDisplayRtl());
    }
    if (set(kIndexKeepWithNext)) {
        destination.SetKeepWithNext(source.GetKeepWithNext());
    }
    if (set(kIndexKeepLinesTogether)) {
        destination.SetKeepLinesTogether(source.GetKeepLinesTogether());
    }
    if (set(kIndexOrphanLineLimit)) {
        destination.SetOrphanLineLimit(source.GetOrphanLineLimit());
    }
    if (set(kIndexWidowLineLimit)) {
        destination.SetWidowLineLimit(source.GetWidowLineLimit());
    }
    if (set(kIndexOutlineLevel)) {
        destination.SetOutlineLevel(source.GetOutlineLevel());
    }
    if (set(kIndexPageBreakBefore)) {
        destination.SetPageBreakBefore(source.GetPageBreakBefore());
    }
    if (set(kIndexSuppressAutoHyphens)) {
        destination.SetSuppressAutoHyphens(source.GetSuppressAutoHyphens());
    }
}

// Works on the values the getters give, whether or not the source sets them itself, so this is not
// a substitute for the transfer functions. A property with equal values gets no setter call. The
// name is not compared or copied.
void CopyTextDifferences(iTextStyle& destination, const iTextStyle& source) {
    iTextStyle& d = destination;
    const iTextStyle& s = source;
    if (d.GetFontFace() != s.GetFontFace()) {
        d.SetFontFace(s.GetFontFace());
    }
    if (d.GetBold() != s.GetBold()) {
        d.SetBold(s.GetBold());
    }
    if (d.GetItalic() != s.GetItalic()) {
        d.SetItalic(s.GetItalic());
    }
    // The two kinds of capitals are compared one by one, unlike in the transfer, where their
    // shared index copies them as a pair.
    if (d.GetAllCaps() != s.GetAllCaps()) {
        d.SetAllCaps(s.GetAllCaps());
    }
    if (d.GetSmallCaps() != s.GetSmallCaps()) {
        d.SetSmallCaps(s.GetSmallCaps());
    }
    if (d.GetStrikethrough() != s.GetStrikethrough()) {
        d.SetStrikethrough(s.GetStrikethrough());
    }
    // The destination is read again here, after the single strikethrough may have been written. If
    // it had the double one and the source has the single one, SetStrikethrough(true) has already
    // cleared the double; both sides now give false and no second call is made. Reading both
    // values in advance would miss that change.
    if (d.GetDoubleStrikethrough() != s.GetDoubleStrikethrough()) {
        d.SetDoubleStrikethrough(s.GetDoubleStrikethrough());
    }
    const ColorValue color = s.GetColor();
    const ColorValue current = d.GetColor();
    if (color.m_color != current.m_color && (!color.m_auto || !current.m_auto)) {
        d.SetColor(color.m_color, color.m_auto);
    }
    if (d.GetSpacingAdjustment() != s.GetSpacingAdjustment()) {
        d.SetSpacingAdjustment(s.GetSpacingAdjustment());
    }
    // Doubles compare with ==, so a NaN always differs.
    if (!(d.GetXScaling() == s.GetXScaling())) {
        d.SetXScaling(s.GetXScaling());
    }
    if (d.GetKerning() != s.GetKerning()) {
        d.SetKerning(s.GetKerning());
    }
    // A difference in one kind rewrites all four. If only the historical ligatures differ, the
    // other three setters run too, with values the destination already has.
    if (d.GetStandardLigatures() != s.GetStandardLigatures() ||
        d.GetContextualLigatures() != s.GetContextualLigatures() ||
        d.GetHistoricalLigatures() != s.GetHistoricalLigatures() ||
        d.GetDiscretionaryLigatures() != s.GetDiscretionaryLigatures()) {
        d.SetStandardLigatures(s.GetStandardLigatures());
        d.SetContextualLigatures(s.GetContextualLigatures());
        d.SetHistoricalLigatures(s.GetHistoricalLigatures());
        d.SetDiscretionaryLigatures(s.GetDiscretionaryLigatures());
    }
    // The negated == makes the call for a NaN on either side, even when both are NaN. Zero and
    // negative zero compare equal, so a difference in that sign alone is not copied.
    if (!(d.GetVerticalPositionAdjustment() == s.GetVerticalPositionAdjustment())) {
        d.SetVerticalPositionAdjustment(s.GetVerticalPositionAdjustment());
    }
    if (!(d.GetFontSize() == s.GetFontSize())) {
        d.SetFontSize(s.GetFontSize());
    }
    if (d.GetUnderlineStyle() != s.GetUnderlineStyle()) {
        d.SetUnderlineStyle(s.GetUnderlineStyle());
    }
    if (d.GetUnderlineColor() != s.GetUnderlineColor()) {
        d.SetUnderlineColor(s.GetUnderlineColor());
    }
    // Borders are compared by Equals, so two separate border objects with equal content cause no
    // copy.
    if (!d.GetTextBorder().Equals(s.GetTextBorder())) {
        d.SetTextBorder(s.GetTextBorder());
    }
    if (d.GetTextBackgroundColor() != s.GetTextBackgroundColor()) {
        d.SetTextBackgroundColor(s.GetTextBackgroundColor());
    }
    // Both script positions are tested together and written together, so a change from superscript
    // to subscript replaces the whole pair.
    if (d.GetSubscript() != s.GetSubscript() || d.GetSuperscript() != s.GetSuperscript()) {
        d.SetSubscript(s.GetSubscript());
        d.SetSuperscript(s.GetSuperscript());
    }
    if (d.GetTextClass() != s.GetTextClass()) {
        d.SetTextClass(s.GetTextClass());
    }
    if (d.GetLocale() != s.GetLocale()) {
        d.SetLocale(s.GetLocale());
    }
    if (d.GetContextualAlternatives() != s.GetContextualAlternatives()) {
        d.SetContextualAlternatives(s.GetContextualAlternatives());
    }
    if (d.GetFlowDirection() != s.GetFlowDirection()) {
        d.SetFlowDirection(s.GetFlowDirection());
    }
    if (d.GetRightToLeft() != s.GetRightToLeft()) {
        d.SetRightToLeft(s.GetRightToLeft());
    }
    if (d.GetStrokeColor() != s.GetStrokeColor()) {
        d.SetStrokeColor(s.GetStrokeColor());
    }
    if (d.GetStrokeWidth() != s.GetStrokeWidth()) {
        d.SetStrokeWidth(s.GetStrokeWidth());
    }
    // This value and the descender one below are copied only by this function; the transfer
    // functions do not carry them over.
    if (d.GetUsePreciseAscender() != s.GetUsePreciseAscender()) {
        d.SetUsePreciseAscender(s.GetUsePreciseAscender());
    }
    if (d.GetUsePreciseDescender() != s.GetUsePreciseDescender()) {
        d.SetUsePreciseDescender(s.GetUsePreciseDescender());
    }
}

}  // namespace Layout
}  // namespace qel
