/*
 * A paragraph style whose properties are each either its own or inherited, decided by one bit per
 * property index in the own mask. Getters return the stored value when the bit is set and
 * otherwise ask the style that TextSource or ParagraphSource finds; setters store the value and
 * set the bit. Clearing a property drops only the bit, so the stored value stays but is no longer
 * read. Calls qualified with SimpleParagraphStyle work on the stored values and bypass both the
 * mask and the parents. The default style at the end owns every index, so its getters do not look
 * further.
 */
#include "Layout/FlowDocument/impl/InheritableParagraphStyle.h"

#include "Layout/FlowDocument/impl/PropertyIds.h"
#include "Layout/FlowDocument/impl/StylePropertyTransfer.h"

namespace qel {
namespace Layout {

namespace {

// Every inheritance index, text and paragraph.
constexpr std::uint64_t kAllIndexes = (std::uint64_t{1} << 53) - 1;

// Order counts: the same tabs in another order are a different list.
bool SameTabStops(const std::vector<Tab>& a, const std::vector<Tab>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a[i].Equals(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

InheritableParagraphStyle::InheritableParagraphStyle(iStyleManager* store)
    : InheritableStyle(store) {}

// Parents come first, so that the getters used by the difference copies already return inherited
// values. If a parent gives the same space after as the source, nothing is set and the property
// stays inherited.
InheritableParagraphStyle::InheritableParagraphStyle(iStyleManager* store,
                                                     const iParagraphStyle& source)
    : InheritableStyle(store) {
    if (const iInheritableStyle* inheritance = source.GetInheritance()) {
        CopyInheritanceFrom(inheritance);
    }
    CopyParagraphDifferences(source);
    CopyTextDifferences(*this, source);
}

InheritableParagraphStyle::~InheritableParagraphStyle() = default;

// Takes over parents, mask and stored values just as they are, without comparing anything.
void InheritableParagraphStyle::ResetTo(const InheritableParagraphStyle& body) {
    if (&body == this) {
        return;
    }
    AdoptParentsOf(body);
    SetOwnMask(body.GetOwnMask());
    // Assigns the base part directly instead of through the setters, so the mask copied above is
    // not touched.
    SimpleParagraphStyle::operator=(static_cast<const SimpleParagraphStyle&>(body));
}

void InheritableParagraphStyle::ResolveFlagsWithin(std::uint32_t& word,
                                                   AncestryBudget& budget) const {
    // Passes the stored flags, not GetFlags(), which would start another resolution through the
    // parents. The caller's budget is handed on, so the whole walk shares one.
    MergeFlags(word, SimpleParagraphStyle::GetFlags(), budget);
}

// A style without inheritance cannot be a base: nothing is added and the result is false.
bool InheritableParagraphStyle::AddBase(const iTextStyle& style, std::int32_t kind,
                                        std::uint32_t position) {
    iInheritableStyle* inheritance = style.GetInheritance();
    if (inheritance == nullptr) {
        return false;
    }
    AddParent(inheritance, kind, position);
    return true;
}

void InheritableParagraphStyle::RemoveBase(const iTextStyle& style) {
    RemoveParent(style.GetInheritance());
}

// Makes the property inherited again. Index 3, for example, clears mask bit 0x8. Indexes outside 0
// to 63 are ignored, since shifting a 64-bit value that far is undefined.
void InheritableParagraphStyle::ClearProperty(std::int32_t index) {
    if (index >= 0 && index < 64) {
        SetOwnMask(GetOwnMask() & ~(std::uint64_t{1} << index));
    }
}

void InheritableParagraphStyle::ClearProperties(std::uint32_t low, std::uint32_t high) {
    // The low word covers indexes 0 to 31 and the high word 32 to 63: low 1 and high 2 clear
    // indexes 0 and 33. The high word is widened before the shift, because a 32-bit value cannot
    // be shifted by 32.
    SetOwnMask(GetOwnMask() & ~((std::uint64_t{high} << 32) | low));
}

iBorder& InheritableParagraphStyle::GetMutableTextBorder() {
    // Handing out the reference counts as setting the border, because writes through it pass no
    // setter that could mark the index.
    MarkSet(kIndexTextBorder);
    return SimpleParagraphStyle::GetMutableTextBorder();
}

std::uint32_t InheritableParagraphStyle::GetFlags() const {
    return ResolvedFlags(SimpleParagraphStyle::GetFlags());
}

// The style is its own inheritance object, so the result is never null and AddBase accepts a style
// of this type. The cast is needed because a const method returns a mutable pointer.
iInheritableStyle* InheritableParagraphStyle::GetInheritance() const {
    return const_cast<InheritableParagraphStyle*>(this);
}

void InheritableParagraphStyle::SerializeProperties(iTreeSerializer& serializer,
                                                    std::uint32_t flags) const {
    // Each top-level call starts with a fresh budget, which the serialization then carries along.
    AncestryBudget budget;
    SerializeInheriting(*this, serializer, flags, budget);
}

std::uint32_t InheritableParagraphStyle::GetHash() const {
    return HashInheriting(*this);
}

// A base set without an index goes to position 0.
bool InheritableParagraphStyle::SetProperty(std::uint16_t id, const PropertyValue& value) {
    return id == kPropBases ? SetPropertyAt(id, value, 0)
                            : SimpleParagraphStyle::SetProperty(id, value);
}

bool InheritableParagraphStyle::SetPropertyAt(std::uint16_t id, const PropertyValue& value,
                                              std::int32_t index) {
    if (id != kPropBases) {
        return SimpleParagraphStyle::SetProperty(id, value);
    }
    // A value that is not a string leaves the bases unchanged, yet the property still counts as
    // handled.
    if (value.IsString()) {
        SetBaseAt(static_cast<std::uint32_t>(index), value.m_string);
    }
    return true;
}

// Gives the object that nested properties are written to, or null for an id that has none. Asking
// already changes the style: a border becomes its own, and a tab stop is appended.
iSettableProperties* InheritableParagraphStyle::GetSubProperties(std::uint16_t id,
                                                                 std::int32_t index) {
    switch (id) {
        case kPropBases:
            return AddAnonymousBase(index);
        case kPropTextBorder:
            return &GetMutableTextBorder();
        case kPropBorders:
            return &GetMutableBorders();
        case kPropTabStops:
            // Index 0 starts a new own list, so inherited tabs are dropped. A later index on a
            // list that is still inherited first copies it: with two inherited tabs, the appended
            // one becomes the third. Once the list is the style's own, tabs are simply appended.
            if (index == 0) {
                SetTabStops({});
            } else if (!IsOwn(kIndexTabStops)) {
                SetTabStops(GetTabStops());
            }
            return &AppendTabStop();
        default:
            return nullptr;
    }
}

// Copies inherited borders into the style before handing them out, so that changing one side keeps
// the others as inherited. When there are none to copy, only the index is marked.
iBoxBorder& InheritableParagraphStyle::GetMutableBorders() {
    if (!IsOwn(kIndexBorders)) {
        if (HasBorders()) {
            SetBorders(GetBorders());
        } else {
            MarkSet(kIndexBorders);
        }
    }
    return SimpleParagraphStyle::GetMutableBorders();
}

void InheritableParagraphStyle::RemoveBorders() {
    SimpleParagraphStyle::RemoveBorders();
    // The mark makes "no borders" the style's own value. Without it HasBorders() would ask the
    // parents and could still find borders.
    MarkSet(kIndexBorders);
}

void InheritableParagraphStyle::AddTabStop(const Tab& tab) {
    // The inherited list has to be read before the index is marked; after that GetTabStops() would
    // return the stored list instead. Adding one tab thus keeps the inherited ones.
    if (!IsOwn(kIndexTabStops)) {
        const std::vector<Tab>& inherited = GetTabStops();
        if (!inherited.empty()) {
            SimpleParagraphStyle::SetTabStops(inherited);
        }
    }
    MarkSet(kIndexTabStops);
    SimpleParagraphStyle::AddTabStop(tab);
}

iParagraphStyle& InheritableParagraphStyle::CopyParagraphFrom(const iParagraphStyle& source) {
    // Copying from itself has to stop here, since the reset below would wipe the values still to
    // be read.
    if (&source == this) {
        return *this;
    }
    CopyInheritanceFrom(source.GetInheritance());
    ResetOwnValues();
    // Cleared before the transfer, so that afterwards only the properties the transfer sets are
    // marked as own.
    SetOwnMask(0);
    TransferSetParagraphProperties(*this, source);
    return *this;
}

// Puts the stored values back to those of a new style, except for the name, the text border and
// the orphan and widow limits. The qualified getters read what is stored here, not what is
// inherited.
void InheritableParagraphStyle::ResetOwnValues() {
    SimpleParagraphStyle fresh;
    fresh.SetName(SimpleParagraphStyle::GetName());
    fresh.SetTextBorder(SimpleParagraphStyle::GetTextBorder());
    fresh.SetBorders(SimpleParagraphStyle::GetBorders());
    fresh.SetOrphanLineLimit(SimpleParagraphStyle::GetOrphanLineLimit());
    fresh.SetWidowLineLimit(SimpleParagraphStyle::GetWidowLineLimit());
    SimpleParagraphStyle::operator=(fresh);
    // The qualified call removes the borders without marking the index, unlike this class's own
    // RemoveBorders().
    SimpleParagraphStyle::RemoveBorders();
}

// Compares resolved values on both sides and sets only those that differ. A property that already
// matches through a parent stays inherited and follows later changes of that parent; a differing
// one becomes the style's own.
void InheritableParagraphStyle::CopyParagraphDifferences(const iParagraphStyle& source) {
    const iParagraphStyle& s = source;
    if (!(GetSpaceAfter() == s.GetSpaceAfter())) {
        SetSpaceAfter(s.GetSpaceAfter());
    }
    if (GetSpaceAfterAuto() != s.GetSpaceAfterAuto()) {
        SetSpaceAfterAuto(s.GetSpaceAfterAuto());
    }
    if (GetSpaceAfterLines() != s.GetSpaceAfterLines()) {
        SetSpaceAfterLines(s.GetSpaceAfterLines());
    }
    if (!(GetSpaceAfterPercent() == s.GetSpaceAfterPercent())) {
        SetSpaceAfterPercent(s.GetSpaceAfterPercent());
    }
    if (!(GetSpaceBefore() == s.GetSpaceBefore())) {
        SetSpaceBefore(s.GetSpaceBefore());
    }
    if (GetSpaceBeforeAuto() != s.GetSpaceBeforeAuto()) {
        SetSpaceBeforeAuto(s.GetSpaceBeforeAuto());
    }
    if (GetSpaceBeforeLines() != s.GetSpaceBeforeLines()) {
        SetSpaceBeforeLines(s.GetSpaceBeforeLines());
    }
    if (!(GetSpaceBeforePercent() == s.GetSpaceBeforePercent())) {
        SetSpaceBeforePercent(s.GetSpaceBeforePercent());
    }
    if (!(GetStartIndent() == s.GetStartIndent())) {
        SetStartIndent(s.GetStartIndent());
    }
    if (!(GetEndIndent() == s.GetEndIndent())) {
        SetEndIndent(s.GetEndIndent());
    }
    if (!(GetTextIndent() == s.GetTextIndent())) {
        SetTextIndent(s.GetTextIndent());
    }
    if (!(GetTextIndentChar() == s.GetTextIndentChar())) {
        SetTextIndentChar(s.GetTextIndentChar());
    }
    if (GetBackground() != s.GetBackground()) {
        SetBackground(s.GetBackground());
    }
    if (GetOutlineLevel() != s.GetOutlineLevel()) {
        SetOutlineLevel(s.GetOutlineLevel());
    }
    if (GetLineBreakingRule() != s.GetLineBreakingRule()) {
        SetLineBreakingRule(s.GetLineBreakingRule());
    }
    if (GetJustification() != s.GetJustification()) {
        SetJustification(s.GetJustification());
    }
    if (s.HasBorders()) {
        // HasBorders() is asked first, so borders are compared only when both sides have them.
        if (!HasBorders() || !GetBorders().Equals(s.GetBorders())) {
            SetBorders(s.GetBorders());
        }
    } else if (HasBorders()) {
        // Borders only inherited here: "no borders" becomes the style's own.
        RemoveBorders();
    }
    if (!(GetDefaultTabStop() == s.GetDefaultTabStop())) {
        SetDefaultTabStop(s.GetDefaultTabStop());
    }
    if (GetSpacesPerTab() != s.GetSpacesPerTab()) {
        SetSpacesPerTab(s.GetSpacesPerTab());
    }
    if (GetStackingDirection() != s.GetStackingDirection()) {
        SetStackingDirection(s.GetStackingDirection());
    }
    // The four line height values are treated as one group: if only the mode differs, the other
    // three are written as well, so the style never mixes its own with inherited ones.
    if (!(GetLineHeightMultiple() == s.GetLineHeightMultiple() &&
          GetLineHeightExactly() == s.GetLineHeightExactly() &&
          GetLineHeightAtLeast() == s.GetLineHeightAtLeast() &&
          GetLineHeightMode() == s.GetLineHeightMode())) {
        SetLineHeightMultiple(s.GetLineHeightMultiple());
        SetLineHeightExactly(s.GetLineHeightExactly());
        SetLineHeightAtLeast(s.GetLineHeightAtLeast());
        SetLineHeightMode(s.GetLineHeightMode());
    }
    // The list is replaced as a whole; a single differing tab makes all the tab stops the style's
    // own.
    if (!SameTabStops(GetTabStops(), s.GetTabStops())) {
        SetTabStops(s.GetTabStops());
    }
    if (GetShouldSkipLineNumbering() != s.GetShouldSkipLineNumbering()) {
        SetShouldSkipLineNumbering(s.GetShouldSkipLineNumbering());
    }
    if (GetDisplayRtl() != s.GetDisplayRtl()) {
        SetDisplayRtl(s.GetDisplayRtl());
    }
    if (GetKeepWithNext() != s.GetKeepWithNext()) {
        SetKeepWithNext(s.GetKeepWithNext());
    }
    if (GetKeepLinesTogether() != s.GetKeepLinesTogether()) {
        SetKeepLinesTogether(s.GetKeepLinesTogether());
    }
    if (GetOrphanLineLimit() != s.GetOrphanLineLimit()) {
        SetOrphanLineLimit(s.GetOrphanLineLimit());
    }
    if (GetWidowLineLimit() != s.GetWidowLineLimit()) {
        SetWidowLineLimit(s.GetWidowLineLimit());
    }
    if (GetAdjustRightIndent() != s.GetAdjustRightIndent()) {
        SetAdjustRightIndent(s.GetAdjustRightIndent());
    }
    if (GetPageBreakBefore() != s.GetPageBreakBefore()) {
        SetPageBreakBefore(s.GetPageBreakBefore());
    }
    if (GetExcelLineAngle() != s.GetExcelLineAngle()) {
        SetExcelLineAngle(s.GetExcelLineAngle());
    }
    if (GetSuppressAutoHyphens() != s.GetSuppressAutoHyphens()) {
        SetSuppressAutoHyphens(s.GetSuppressAutoHyphens());
    }
}

bool InheritableParagraphStyle::HasBorders() const {
    // An own "no borders" answers false right here and hides any borders of the parents.
    return IsOwn(kIndexBorders) ? SimpleParagraphStyle::HasBorders()
                                : ParagraphSource(kIndexBorders).HasBorders();
}

double InheritableParagraphStyle::GetLineHeight() const {
    // Asks one style for the finished line height, so its parts are not gathered from different
    // ancestors.
    return IsOwn(kIndexLineHeight) ? SimpleParagraphStyle::GetLineHeight()
                                   : ParagraphSource(kIndexLineHeight).GetLineHeight();
}

// Makes a getter and setter pair for a text property. The setter marks the index even if the value
// equals the inherited one, which pins the property against later changes in the parents. The
// qualified calls are needed, as unqualified ones would call the same method again.
#define LAYOUT_DEFINE_INHERITED_TEXT_PAIR(type, getter, setter, index)                     \
    type InheritableParagraphStyle::getter() const {                                       \
        return IsOwn(index) ? SimpleParagraphStyle::getter() : TextSource(index).getter(); \
    }                                                                                      \
    void InheritableParagraphStyle::setter(type value) {                                   \
        SimpleParagraphStyle::setter(value);                                               \
        MarkSet(index);                                                                    \
    }
// The list macro supplies type, getter, setter and index for each property. An entry with a wrong
// index would read and mark some other property's bit.
LAYOUT_INHERITED_TEXT_ACCESSORS(LAYOUT_DEFINE_INHERITED_TEXT_PAIR)
#undef LAYOUT_DEFINE_INHERITED_TEXT_PAIR

#define LAYOUT_DEFINE_INHERITED_PARAGRAPH_PAIR(type, getter, setter, index)                     \
    type InheritableParagraphStyle::getter() const {                                            \
        return IsOwn(index) ? SimpleParagraphStyle::getter() : ParagraphSource(index).getter(); \
    }                                                                                           \
    void InheritableParagraphStyle::setter(type value) {                                        \
        SimpleParagraphStyle::setter(value);                                                    \
        MarkSet(index);                                                                         \
    }
LAYOUT_INHERITED_PARAGRAPH_ACCESSORS(LAYOUT_DEFINE_INHERITED_PARAGRAPH_PAIR)
#undef LAYOUT_DEFINE_INHERITED_PARAGRAPH_PAIR

ColorValue InheritableParagraphStyle::GetColor() const {
    return IsOwn(kIndexColor) ? SimpleParagraphStyle::GetColor()
                              : TextSource(kIndexColor).GetColor();
}

// Written out by hand because it takes two arguments, which the one-value setter of the macros
// cannot express. Both become own under a single index.
void InheritableParagraphStyle::SetColor(std::uint32_t color, bool automatic) {
    SimpleParagraphStyle::SetColor(color, automatic);
    MarkSet(kIndexColor);
}

DefaultInheritableParagraphStyle::DefaultInheritableParagraphStyle(iStyleManager* store)
    : InheritableParagraphStyle(store) {
    // Sets bits 0 to 52, so every getter finds its index owned and stops at the stored value.
    SetOwnMask(kAllIndexes);
}

DefaultInheritableParagraphStyle::~DefaultInheritableParagraphStyle() = default;

iParagraphStyle& DefaultInheritableParagraphStyle::CopyParagraphFrom(
    const iParagraphStyle& source) {
    // Goes past the inheriting version, which would clear the mask and leave this style without
    // values of its own to fall back on.
    return SimpleParagraphStyle::CopyParagraphFrom(source);
}

}  // namespace Layout
}  // namespace qel
