/*
 * Implements the paragraph operations on top of the virtual getters and setters, so they run alike
 * on any concrete style and keep no state of their own. Values come in by id through SetProperty,
 * while borders and tab stops are handed out by GetSubProperties for the caller to fill; both pass
 * ids they do not handle to iTextStyle. Values go out through SerializeParagraphProperties, which
 * feeds both the writer and the hash. The two public comparisons share ParagraphPropertiesEqual
 * and differ only in how they compare the text part. The property lists in these methods are
 * separate, so a change to one does not reach the others.
 */
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"

#include <algorithm>
#include <cmath>

#include "Layout/FlowDocument/InliningTreeSerializer.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/Styles/SimpleBoxBorder.h"
#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {

// Compares in stages and leaves at the first difference: borders, plain values, tab stops, then
// the remaining switches and limits. Text properties are left to the callers.
bool iParagraphStyle::ParagraphPropertiesEqual(const iParagraphStyle& other) const {
    // Border values count only when at least one style has borders. Two styles without them match
    // here even if RemoveBorders left different values stored, and a style with borders never
    // equals one without.
    if (HasBorders() || other.HasBorders()) {
        if (!HasBorders() || !other.HasBorders() || !GetBorders().Equals(other.GetBorders())) {
            return false;
        }
    }
    // The doubles are compared exactly, with no tolerance, so indents of 36.0 and 36.0001 points
    // make the styles differ.
    if (!(GetLineHeight() == other.GetLineHeight() &&
          GetSpaceAfterPercent() == other.GetSpaceAfterPercent() &&
          GetSpaceBeforePercent() == other.GetSpaceBeforePercent() &&
          GetStartIndent() == other.GetStartIndent() && GetTextIndent() == other.GetTextIndent() &&
          GetTextIndentChar() == other.GetTextIndentChar() &&
          GetEndIndent() == other.GetEndIndent() && GetSpaceBefore() == other.GetSpaceBefore() &&
          GetSpaceBeforeAuto() == other.GetSpaceBeforeAuto() &&
          GetSpaceAfterAuto() == other.GetSpaceAfterAuto() &&
          GetSpaceBeforeLines() == other.GetSpaceBeforeLines() &&
          GetSpaceAfterLines() == other.GetSpaceAfterLines() &&
          GetBackground() == other.GetBackground() &&
          GetOutlineLevel() == other.GetOutlineLevel() &&
          GetSpaceAfter() == other.GetSpaceAfter() &&
          GetLineBreakingRule() == other.GetLineBreakingRule() &&
          GetJustification() == other.GetJustification() &&
          GetDefaultTabStop() == other.GetDefaultTabStop() &&
          GetSpacesPerTab() == other.GetSpacesPerTab() &&
          GetStackingDirection() == other.GetStackingDirection() &&
          GetLineHeightMultiple() == other.GetLineHeightMultiple() &&
          GetLineHeightExactly() == other.GetLineHeightExactly() &&
          GetLineHeightAtLeast() == other.GetLineHeightAtLeast() &&
          GetLineHeightMode() == other.GetLineHeightMode())) {
        return false;
    }
    const std::vector<Tab>& tabs = GetTabStops();
    const std::vector<Tab>& other_tabs = other.GetTabStops();
    // Equal sizes are required before the loop, because it uses one index for both lists.
    if (tabs.size() != other_tabs.size()) {
        return false;
    }
    // When both styles return the very same vector, the element comparison is skipped. Otherwise
    // stops are compared place by place, so the same stops in a different order count as
    // different.
    if (&tabs != &other_tabs) {
        for (std::size_t i = 0; i < tabs.size(); ++i) {
            if (!tabs[i].Equals(other_tabs[i])) {
                return false;
            }
        }
    }
    return GetShouldSkipLineNumbering() == other.GetShouldSkipLineNumbering() &&
           GetDisplayRtl() == other.GetDisplayRtl() &&
           GetKeepWithNext() == other.GetKeepWithNext() &&
           GetKeepLinesTogether() == other.GetKeepLinesTogether() &&
           GetOrphanLineLimit() == other.GetOrphanLineLimit() &&
           GetWidowLineLimit() == other.GetWidowLineLimit() &&
           GetAdjustRightIndent() == other.GetAdjustRightIndent() &&
           GetPageBreakBefore() == other.GetPageBreakBefore() &&
           GetExcelLineAngle() == other.GetExcelLineAngle() &&
           GetSuppressAutoHyphens() == other.GetSuppressAutoHyphens();
}

// The identity test comes first and spares a style compared with itself the whole property walk.
// The cheaper-to-reject paragraph part runs before the text part, which is not looked at once the
// former differs.
bool iParagraphStyle::ParagraphIsIdentical(const iParagraphStyle& other) const {
    return this == &other || (ParagraphPropertiesEqual(other) && IsIdentical(other));
}

bool iParagraphStyle::ParagraphEquals(const iParagraphStyle& other) const {
    return this == &other || (ParagraphPropertiesEqual(other) && Equals(other));
}

// Searches the explicit stops first and computes a stop on the default interval only when none
// lies beyond the position. The result is a copy, so changing it leaves the style as it was.
Tab iParagraphStyle::GetNextTabStop(std::int32_t position) const {
    const std::vector<Tab>& tabs = GetTabStops();
    // The binary search needs the stops in position order, so a list filled through AppendTabStop
    // has to be in order by the time this runs. The comparison is strict: with stops at 720 and
    // 1440, position 720 yields 1440 and not the stop it already stands on.
    const auto next =
        std::upper_bound(tabs.begin(), tabs.end(), position,
                         [](std::int32_t at, const Tab& tab) { return at < tab.GetPosition(); });
    if (next != tabs.end()) {
        return *next;
    }
    // The default tab stop is given in points, while positions are in layout units, so it is
    // converted before the division.
    const std::int32_t interval = UnitsFromPoints(GetDefaultTabStop());
    std::int32_t at = position;
    // An interval of 0 would divide by zero; skipping the block leaves the made-up stop at the
    // position itself.
    if (interval != 0) {
        // In 64 bits, so that neither the step past the last interval nor a negative interval
        // overflows; a result outside the 32-bit range keeps the position.
        const std::int64_t steps = position / interval + (position >= 0 ? 1 : 0);
        // With an interval of 720, position 1000 gives 1000 / 720 = 1, plus 1 is 2, so the stop is
        // at 1440; position 1440 gives 3 and 2160. Division truncates toward zero, so a negative
        // position needs no extra step: -500 gives 0 and the stop is at 0.
        const std::int64_t wide = steps * interval;
        // For example, position 2147483647 with an interval of 720 gives 2982617 steps and
        // 2147484240, which is past the 32-bit limit, so the stop stays at 2147483647.
        if (wide >= INT32_MIN && wide <= INT32_MAX) {
            at = static_cast<std::int32_t>(wide);
        }
    }
    Tab made_up(at);
    // The flag lets a caller tell this computed stop from one that is in the style's list.
    made_up.SetExtraFlag(1);
    return made_up;
}

// The copy has to come first, since it would overwrite the zeros. The values are set to 0, not
// cleared through ClearProperty. The text indent, the space percents, the line counts and the auto
// switches are not reset here and stay as copied.
void iParagraphStyle::CopyFromResettingSpacing(const iParagraphStyle& other) {
    CopyParagraphFrom(other);
    SetStartIndent(0);
    SetEndIndent(0);
    SetSpaceBefore(0);
    SetSpaceAfter(0);
    SetTabStops({});
}

// Works in two passes over the id: the first switch finds the inheritance index, which only
// clearing needs, and the second calls the setter. An id missing from the first switch goes to the
// text style and never reaches the second; one missing from the second is accepted with true but
// stores nothing.
bool iParagraphStyle::SetProperty(std::uint16_t id, const PropertyValue& value) {
    // Left without a value on purpose of the switch below: each case assigns it and the default
    // returns, so it is set wherever it is read.
    std::int32_t index;
    switch (id) {
        case kPropStartIndent:
            index = kIndexStartIndent;
            break;
        case kPropEndIndent:
            index = kIndexEndIndent;
            break;
        case kPropTextIndent:
            index = kIndexTextIndent;
            break;
        case kPropTextIndentChar:
            index = kIndexTextIndentChar;
            break;
        case kPropSpaceBefore:
            index = kIndexSpaceBefore;
            break;
        case kPropSpaceBeforeAuto:
            index = kIndexSpaceBeforeAuto;
            break;
        // Percent and line count share one inheritance index, so an empty value for either id
        // clears both together. The space after works the same way below.
        case kPropSpaceBeforePercent:
        case kPropSpaceBeforeLines:
            index = kIndexSpaceBeforePercent;
            break;
        case kPropSpaceAfter:
            index = kIndexSpaceAfter;
            break;
        case kPropSpaceAfterAuto:
            index = kIndexSpaceAfterAuto;
            break;
        case kPropSpaceAfterPercent:
        case kPropSpaceAfterLines:
            index = kIndexSpaceAfterPercent;
            break;
        case kPropBackground:
            index = kIndexBackground;
            break;
        case kPropOutlineLevel:
            index = kIndexOutlineLevel;
            break;
        case kPropLineBreakingRule:
            index = kIndexLineBreakingRule;
            break;
        case kPropJustification:
            index = kIndexJustification;
            break;
        case kPropBorders:
            index = kIndexBorders;
            break;
        case kPropDefaultTabStop:
            index = kIndexDefaultTabStop;
            break;
        case kPropSpacesPerTab:
            index = kIndexSpacesPerTab;
            break;
        case kPropStackingDirection:
            index = kIndexStackingDirection;
            break;
        case kPropLineHeightMultiple:
            index = kIndexLineHeightMultiple;
            break;
        // The two heights and the mode are one property for inheritance; an empty value under any
        // of the three ids clears them as a unit.
        case kPropLineHeightExactly:
        case kPropLineHeightAtLeast:
        case kPropLineHeightMode:
            index = kIndexLineHeight;
            break;
        case kPropTabStops:
            index = kIndexTabStops;
            break;
        case kPropShouldSkipLineNumbering:
            index = kIndexShouldSkipLineNumbering;
            break;
        case kPropDisplayRtl:
            index = kIndexDisplayRtl;
            break;
        case kPropKeepWithNext:
            index = kIndexKeepWithNext;
            break;
        case kPropKeepLinesTogether:
            index = kIndexKeepLinesTogether;
            break;
        case kPropOrphanLineLimit:
            index = kIndexOrphanLineLimit;
            break;
        case kPropWidowLineLimit:
            index = kIndexWidowLineLimit;
            break;
        case kPropPageBreakBefore:
            index = kIndexPageBreakBefore;
            break;
        case kPropSuppressAutoHyphens:
            index = kIndexSuppressAutoHyphens;
            break;
        default:
            // The qualified call runs the text style's own version. An unqualified one would
            // dispatch back to this override and recurse without end.
            return iTextStyle::SetProperty(id, value);
    }
    // Tested before the conversions below, because an empty value means "no longer set here",
    // which differs from setting 0 or false.
    if (value.m_tag == PropertyValue::kEmpty) {
        ClearProperty(index);
        return true;
    }
    // The common readings of the value are taken once up front, and each case picks the one that
    // suits its setter.
    const double number = value.NumberOr0();
    const std::uint32_t word = value.UInt32OrZero();
    // Counts travel as unsigned words and turn signed again here: 4294967295 becomes -1, which
    // undoes the cast made by the writer.
    const std::int32_t count = static_cast<std::int32_t>(word);
    const bool on = value.BoolOrFalse();
    switch (id) {
        case kPropStartIndent:
            SetStartIndent(number);
            break;
        case kPropEndIndent:
            SetEndIndent(number);
            break;
        case kPropTextIndent:
            SetTextIndent(number);
            break;
        case kPropTextIndentChar:
            SetTextIndentChar(number);
            break;
        case kPropSpaceBefore:
            SetSpaceBefore(number);
            break;
        case kPropSpaceBeforeAuto:
            SetSpaceBeforeAuto(on);
            break;
        case kPropSpaceBeforePercent:
            SetSpaceBeforePercent(number);
            break;
        case kPropSpaceBeforeLines:
            SetSpaceBeforeLines(count);
            break;
        case kPropSpaceAfter:
            SetSpaceAfter(number);
            break;
        case kPropSpaceAfterAuto:
            SetSpaceAfterAuto(on);
            break;
        case kPropSpaceAfterPercent:
            SetSpaceAfterPercent(number);
            break;
        case kPropSpaceAfterLines:
            SetSpaceAfterLines(count);
            break;
        case kPropBackground:
            SetBackground(word);
            break;
        case kPropOutlineLevel:
            SetOutlineLevel(value.Int32OrZero());
            break;
        case kPropLineBreakingRule:
            SetLineBreakingRule(count);
            break;
        case kPropJustification:
            // Only the low byte is kept, so a word of 260 (0x104) is stored as 4, kJustifyBoth.
            // There is no check that the result is one of the Justification values.
            SetJustification(static_cast<std::uint8_t>(word & 0xff));
            break;
        case kPropDefaultTabStop:
            SetDefaultTabStop(number);
            break;
        case kPropSpacesPerTab:
            SetSpacesPerTab(count);
            break;
        case kPropStackingDirection:
            SetStackingDirection(static_cast<std::uint8_t>(word & 0xff));
            break;
        case kPropLineHeightMultiple:
            SetLineHeightMultiple(number);
            break;
        // Storing a height also sets the mode, to 3 here and to 2 for "at least". When several
        // line-height ids are applied in turn, the last one decides the mode.
        case kPropLineHeightExactly:
            SetLineHeightExactly(number);
            break;
        case kPropLineHeightAtLeast:
            SetLineHeightAtLeast(number);
            break;
        case kPropLineHeightMode:
            SetLineHeightMode(count);
            break;
        case kPropShouldSkipLineNumbering:
            SetShouldSkipLineNumbering(on);
            break;
        case kPropDisplayRtl:
            SetDisplayRtl(on);
            break;
        case kPropKeepWithNext:
            SetKeepWithNext(on);
            break;
        case kPropKeepLinesTogether:
            SetKeepLinesTogether(on);
            break;
        case kPropOrphanLineLimit:
            SetOrphanLineLimit(count);
            break;
        case kPropWidowLineLimit:
            SetWidowLineLimit(count);
            break;
        case kPropPageBreakBefore:
            SetPageBreakBefore(on);
            break;
        case kPropSuppressAutoHyphens:
            SetSuppressAutoHyphens(on);
            break;
        // Borders and tab stops are filled through their children.
        default:
            // A value that is not empty is therefore ignored for these two ids, yet the call still
            // reports true.
            break;
    }
    return true;
}

// Returns the object that takes the child's properties. It points into this style, so the caller
// fills it and does not own it.
iSettableProperties* iParagraphStyle::GetSubProperties(std::uint16_t id, std::int32_t index) {
    switch (id) {
        case kPropBorders:
            // Asking is enough to give the style borders: HasBorders is true afterwards even if
            // the caller fills in nothing.
            return &GetMutableBorders();
        case kPropTabStops:
            // Index 0 starts a new list, so reading stops in again replaces the old ones instead
            // of adding to them. Any other index only appends; its number does not choose the
            // place, so children have to arrive in order, starting at 0.
            if (index == 0) {
                SetTabStops({});
            }
            return &AppendTabStop();
        default:
            return iTextStyle::GetSubProperties(id, index);
    }
}

// Both SerializeProperties and GetHash go through here, so a property added, dropped or moved
// affects the written form and the input of the hash alike. The flags matter only to the borders
// and tab stops, which receive them unchanged.
void iParagraphStyle::SerializeParagraphProperties(iTreeSerializer& serializer,
                                                   std::uint32_t flags) const {
    serializer.PutDoubleAt(kPropSpaceAfterPercent, GetSpaceAfterPercent());
    serializer.PutDoubleAt(kPropSpaceBeforePercent, GetSpaceBeforePercent());
    serializer.PutDoubleAt(kPropStartIndent, GetStartIndent());
    serializer.PutDoubleAt(kPropEndIndent, GetEndIndent());
    serializer.PutDoubleAt(kPropTextIndent, GetTextIndent());
    serializer.PutDoubleAt(kPropTextIndentChar, GetTextIndentChar());
    serializer.PutDoubleAt(kPropSpaceBefore, GetSpaceBefore());
    serializer.PutBoolAt(kPropSpaceBeforeAuto, GetSpaceBeforeAuto());
    serializer.PutBoolAt(kPropSpaceAfterAuto, GetSpaceAfterAuto());
    // Signed counts are written as unsigned words, so -1 goes out as 4294967295; SetProperty casts
    // it back.
    serializer.PutUInt32At(kPropSpaceBeforeLines,
                           static_cast<std::uint32_t>(GetSpaceBeforeLines()));
    serializer.PutUInt32At(kPropSpaceAfterLines, static_cast<std::uint32_t>(GetSpaceAfterLines()));
    serializer.PutUInt32At(kPropBackground, GetBackground());
    serializer.PutInt32At(kPropOutlineLevel, GetOutlineLevel());
    serializer.PutDoubleAt(kPropSpaceAfter, GetSpaceAfter());
    serializer.PutInt32At(kPropLineBreakingRule, GetLineBreakingRule());
    serializer.PutInt32At(kPropJustification, GetJustification());
    // Borders that are stored but switched off are left out, which matches
    // ParagraphPropertiesEqual: they affect neither equality nor the hash.
    if (HasBorders()) {
        serializer.BeginPropertyNode("Borders", kPropBorders);
        GetBorders().SerializeProperties(serializer, flags);
        serializer.EndNode();
    }
    serializer.PutDoubleAt(kPropDefaultTabStop, GetDefaultTabStop());
    serializer.PutUInt32At(kPropSpacesPerTab, static_cast<std::uint32_t>(GetSpacesPerTab()));
    serializer.PutInt32At(kPropStackingDirection, GetStackingDirection());
    serializer.PutDoubleAt(kPropLineHeightMultiple, GetLineHeightMultiple());
    serializer.PutDoubleAt(kPropLineHeightExactly, GetLineHeightExactly());
    serializer.PutDoubleAt(kPropLineHeightAtLeast, GetLineHeightAtLeast());
    // Written after both heights because their setters change the mode. When the properties are
    // set again in this order, the mode has the last word.
    serializer.PutInt32At(kPropLineHeightMode, GetLineHeightMode());
    // The array is opened and closed even when there are no tab stops. Stops are written in list
    // order, the same order the comparison depends on.
    serializer.BeginArrayAt(kPropTabStops);
    for (const Tab& tab : GetTabStops()) {
        serializer.BeginObject("");
        tab.SerializeProperties(serializer, flags);
        serializer.EndObject();
    }
    serializer.EndArray();
    serializer.PutBoolAt(kPropShouldSkipLineNumbering, GetShouldSkipLineNumbering());
    serializer.PutBoolAt(kPropDisplayRtl, GetDisplayRtl());
    serializer.PutBoolAt(kPropKeepWithNext, GetKeepWithNext());
    serializer.PutBoolAt(kPropPageBreakBefore, GetPageBreakBefore());
    serializer.PutBoolAt(kPropKeepLinesTogether, GetKeepLinesTogether());
    serializer.PutUInt32At(kPropOrphanLineLimit, static_cast<std::uint32_t>(GetOrphanLineLimit()));
    serializer.PutUInt32At(kPropWidowLineLimit, static_cast<std::uint32_t>(GetWidowLineLimit()));
    serializer.PutBoolAt(kPropAdjustRightIndent, GetAdjustRightIndent());
    serializer.PutInt8At(kPropExcelLineAngle, GetExcelLineAngle());
    serializer.PutBoolAt(kPropSuppressAutoHyphens, GetSuppressAutoHyphens());
}

// The paragraph part goes first, then the text style's writer, called by qualified name so that it
// does not dispatch back here.
void iParagraphStyle::SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const {
    SerializeParagraphProperties(serializer, flags);
    iTextStyle::SerializeProperties(serializer, flags);
}

// Hashes the output of the paragraph writer instead of keeping a second list of properties. Flags
// are fixed at 0, so the hash does not depend on how a caller chooses to write the style.
std::uint32_t iParagraphStyle::GetHash() const {
    HashingTreeSerializer hashing;
    SerializeParagraphProperties(hashing, 0);
    // The text part enters as one finished 32-bit hash, not property by property. The qualified
    // call is needed here too, since a virtual GetHash would call itself again.
    hashing.PutUInt32("TextStyle", iTextStyle::GetHash());
    return hashing.GetHash();
}

}  // namespace Layout
}  // namespace qel
