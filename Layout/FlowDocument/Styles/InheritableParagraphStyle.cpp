#include "Layout/FlowDocument/Styles/InheritableParagraphStyle.h"

#include <algorithm>
#include <vector>

#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/Styles/Private/StylePropertyTransfer.h"

namespace qel {
namespace Layout {

namespace {

// Every inheritance index, text and paragraph.
constexpr std::uint64_t kAllIndexes = (std::uint64_t{1} << 53) - 1;

// Sets the source's value of one paragraph property on the destination when the two differ, as
// their getters give them (inherited ones included). Doubles compare with ==, so a NaN always
// differs.
template <typename tValue>
void CopyDifference(iParagraphStyle& destination, const iParagraphStyle& source,
                    tValue (iParagraphStyle::*getter)() const,
                    void (iParagraphStyle::*setter)(tValue)) {
    if (!((destination.*getter)() == (source.*getter)())) {
        (destination.*setter)((source.*getter)());
    }
}

// Tab stops are equal entry by entry.
void CopyDifference(iParagraphStyle& destination, const iParagraphStyle& source,
                    const std::vector<Tab>& (iParagraphStyle::*getter)() const,
                    void (iParagraphStyle::*setter)(const std::vector<Tab>&)) {
    const std::vector<Tab>& mine = (destination.*getter)();
    const std::vector<Tab>& theirs = (source.*getter)();
    const bool same = mine.size() == theirs.size() &&
                      std::equal(mine.begin(), mine.end(), theirs.begin(),
                                 [](const Tab& a, const Tab& b) { return a.Equals(b); });
    if (!same) {
        (destination.*setter)(theirs);
    }
}

// Borders count only where a style has them: a source without borders removes borders the
// destination only inherits, so that "no borders" becomes its own.
void CopyDifference(iParagraphStyle& destination, const iParagraphStyle& source,
                    const iBoxBorder& (iParagraphStyle::*getter)() const,
                    void (iParagraphStyle::*setter)(const iBoxBorder&)) {
    if (source.HasBorders()) {
        if (!destination.HasBorders() || !(destination.*getter)().Equals((source.*getter)())) {
            (destination.*setter)((source.*getter)());
        }
    } else if (destination.HasBorders()) {
        destination.RemoveBorders();
    }
}

}  // namespace

InheritableParagraphStyle::InheritableParagraphStyle(iStyleManager* store)
    : InheritableStyle(store) {}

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

void InheritableParagraphStyle::ResetTo(const InheritableParagraphStyle& body) {
    if (&body == this) {
        return;
    }
    AdoptParentsOf(body);
    SetOwnMask(body.GetOwnMask());
    SimpleParagraphStyle::operator=(static_cast<const SimpleParagraphStyle&>(body));
}

void InheritableParagraphStyle::ResolveFlagsWithin(std::uint32_t& word,
                                                   AncestryBudget& budget) const {
    MergeFlags(word, SimpleParagraphStyle::GetFlags(), budget);
}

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

void InheritableParagraphStyle::ClearProperty(std::int32_t index) {
    if (index >= 0 && index < 64) {
        SetOwnMask(GetOwnMask() & ~(std::uint64_t{1} << index));
    }
}

void InheritableParagraphStyle::ClearProperties(std::uint32_t low, std::uint32_t high) {
    SetOwnMask(GetOwnMask() & ~((std::uint64_t{high} << 32) | low));
}

iBorder& InheritableParagraphStyle::GetMutableTextBorder() {
    MarkSet(kIndexTextBorder);
    return SimpleParagraphStyle::GetMutableTextBorder();
}

std::uint32_t InheritableParagraphStyle::GetFlags() const {
    return ResolvedFlags(SimpleParagraphStyle::GetFlags());
}

iInheritableStyle* InheritableParagraphStyle::GetInheritance() const {
    return const_cast<InheritableParagraphStyle*>(this);
}

void InheritableParagraphStyle::SerializeProperties(iTreeSerializer& serializer,
                                                    std::uint32_t flags) const {
    AncestryBudget budget;
    SerializeInheriting(*this, serializer, flags, budget);
}

std::uint32_t InheritableParagraphStyle::GetHash() const {
    return HashInheriting(*this);
}

bool InheritableParagraphStyle::SetProperty(std::uint16_t id, const PropertyValue& value) {
    return id == kPropBases ? SetPropertyAt(id, value, 0)
                            : SimpleParagraphStyle::SetProperty(id, value);
}

bool InheritableParagraphStyle::SetPropertyAt(std::uint16_t id, const PropertyValue& value,
                                              std::int32_t index) {
    if (id != kPropBases) {
        return SimpleParagraphStyle::SetProperty(id, value);
    }
    if (value.IsString()) {
        SetBaseAt(static_cast<std::uint32_t>(index), value.m_string);
    }
    return true;
}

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
    MarkSet(kIndexBorders);
}

void InheritableParagraphStyle::AddTabStop(const Tab& tab) {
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
    if (&source == this) {
        return *this;
    }
    CopyInheritanceFrom(source.GetInheritance());
    ResetOwnValues();
    SetOwnMask(0);
    TransferSetParagraphProperties(*this, source);
    return *this;
}

void InheritableParagraphStyle::ResetOwnValues() {
    SimpleParagraphStyle fresh;
    fresh.SetName(SimpleParagraphStyle::GetName());
    fresh.SetTextBorder(SimpleParagraphStyle::GetTextBorder());
    fresh.SetBorders(SimpleParagraphStyle::GetBorders());
    fresh.SetOrphanLineLimit(SimpleParagraphStyle::GetOrphanLineLimit());
    fresh.SetWidowLineLimit(SimpleParagraphStyle::GetWidowLineLimit());
    SimpleParagraphStyle::operator=(fresh);
    SimpleParagraphStyle::RemoveBorders();
}

void InheritableParagraphStyle::CopyParagraphDifferences(const iParagraphStyle& source) {
#define LAYOUT_COPY_PARAGRAPH_DIFFERENCE(type, getter, setter, index)                      \
    if (index != kIndexLineHeight && index != kIndexLineHeightMultiple) {                  \
        CopyDifference(*this, source, &iParagraphStyle::getter, &iParagraphStyle::setter); \
    }
    LAYOUT_INHERITED_PARAGRAPH_ACCESSORS(LAYOUT_COPY_PARAGRAPH_DIFFERENCE)
    LAYOUT_OWN_PARAGRAPH_ACCESSORS(LAYOUT_COPY_PARAGRAPH_DIFFERENCE)
#undef LAYOUT_COPY_PARAGRAPH_DIFFERENCE
    // The line height's values are one setting (each setter also sets the mode): when any
    // differs, all are set, in this order.
    if (!(GetLineHeightMultiple() == source.GetLineHeightMultiple() &&
          GetLineHeightExactly() == source.GetLineHeightExactly() &&
          GetLineHeightAtLeast() == source.GetLineHeightAtLeast() &&
          GetLineHeightMode() == source.GetLineHeightMode())) {
        SetLineHeightMultiple(source.GetLineHeightMultiple());
        SetLineHeightExactly(source.GetLineHeightExactly());
        SetLineHeightAtLeast(source.GetLineHeightAtLeast());
        SetLineHeightMode(source.GetLineHeightMode());
    }
}

bool InheritableParagraphStyle::HasBorders() const {
    return IsOwn(kIndexBorders) ? SimpleParagraphStyle::HasBorders()
                                : ParagraphSource(kIndexBorders).HasBorders();
}

double InheritableParagraphStyle::GetLineHeight() const {
    return IsOwn(kIndexLineHeight) ? SimpleParagraphStyle::GetLineHeight()
                                   : ParagraphSource(kIndexLineHeight).GetLineHeight();
}

#define LAYOUT_DEFINE_INHERITED_TEXT_PAIR(type, getter, setter, index)                     \
    type InheritableParagraphStyle::getter() const {                                       \
        return IsOwn(index) ? SimpleParagraphStyle::getter() : TextSource(index).getter(); \
    }                                                                                      \
    void InheritableParagraphStyle::setter(type value) {                                   \
        SimpleParagraphStyle::setter(value);                                               \
        MarkSet(index);                                                                    \
    }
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

void InheritableParagraphStyle::SetColor(std::uint32_t color, bool automatic) {
    SimpleParagraphStyle::SetColor(color, automatic);
    MarkSet(kIndexColor);
}

DefaultInheritableParagraphStyle::DefaultInheritableParagraphStyle(iStyleManager* store)
    : InheritableParagraphStyle(store) {
    SetOwnMask(kAllIndexes);
}

DefaultInheritableParagraphStyle::~DefaultInheritableParagraphStyle() = default;

iParagraphStyle& DefaultInheritableParagraphStyle::CopyParagraphFrom(
    const iParagraphStyle& source) {
    return SimpleParagraphStyle::CopyParagraphFrom(source);
}

}  // namespace Layout
}  // namespace qel
