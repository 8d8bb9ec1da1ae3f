/*
 * Joins a plain text style, which stores the values, with the inheritance base, which stores the
 * parents and the set-property mask. A getter returns the stored value when the property's mask
 * bit is set and otherwise asks the style that TextSource finds; a setter stores the value and
 * sets the bit. Clearing a property therefore just drops its bit, and the stored value stays
 * behind unread. Operations that replace the whole style have to keep parents, mask and values in
 * step.
 */
#include "Layout/FlowDocument/Styles/Private/InheritableTextStyle.h"

#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/Styles/Private/StylePropertyTransfer.h"

namespace qel {
namespace Layout {

InheritableTextStyle::InheritableTextStyle(iStyleManager* store) : InheritableStyle(store) {}

InheritableTextStyle::InheritableTextStyle(iStyleManager* store, const iTextStyle& source)
    : InheritableStyle(store) {
    // The parents are taken before the differences, so that the comparison can see the values they
    // already give.
    if (const iInheritableStyle* inheritance = source.GetInheritance()) {
        CopyInheritanceFrom(inheritance);
    }
    CopyTextDifferences(*this, source);
}

InheritableTextStyle::~InheritableTextStyle() = default;

void InheritableTextStyle::ResetTo(const InheritableTextStyle& body) {
    if (&body == this) {
        return;
    }
    AdoptParentsOf(body);
    SetOwnMask(body.GetOwnMask());
    // Assigns the stored values alone; the inheritance base cannot be copied by assignment, which
    // is why parents and mask are carried over separately above.
    SimpleTextStyle::operator=(static_cast<const SimpleTextStyle&>(body));
}

void InheritableTextStyle::ResolveFlagsWithin(std::uint32_t& word, AncestryBudget& budget) const {
    // Passes the stored word, not this class's GetFlags, which would start a resolution of its own
    // at every ancestor.
    MergeFlags(word, SimpleTextStyle::GetFlags(), budget);
}

bool InheritableTextStyle::AddBase(const iTextStyle& style, std::int32_t kind,
                                   std::uint32_t position) {
    iInheritableStyle* inheritance = style.GetInheritance();
    if (inheritance == nullptr) {
        return false;
    }
    AddParent(inheritance, kind, position);
    // True means that the style has an inheritance side; AddParent may still have refused it as a
    // cycle.
    return true;
}

void InheritableTextStyle::RemoveBase(const iTextStyle& style) {
    RemoveParent(style.GetInheritance());
}

iTextStyle& InheritableTextStyle::CopyFrom(const iTextStyle& source) {
    // Copying onto itself would clear the mask and lose which properties are set.
    if (&source == this) {
        return *this;
    }
    CopyInheritanceFrom(source.GetInheritance());
    // Must come before the transfer, because the setters of this class mark what they store.
    SetOwnMask(0);
    TransferSetTextProperties(*this, source);
    return *this;
}

void InheritableTextStyle::ResetToDefaults() {
    SimpleTextStyle::ResetToDefaults();
    // Cleared after the values are reset, so no bit set along the way survives.
    SetOwnMask(0);
    ClearParents();
}

void InheritableTextStyle::ClearProperty(std::int32_t index) {
    // Shifting a 64-bit value by a negative count or by 64 and more is undefined, so such indexes
    // are ignored.
    if (index >= 0 && index < 64) {
        SetOwnMask(GetOwnMask() & ~(std::uint64_t{1} << index));
    }
}

void InheritableTextStyle::ClearProperties(std::uint32_t low, std::uint32_t high) {
    // Bit 0 of `high` is index 32: low 0x3 with high 0x1 clears indexes 0, 1 and 32.
    SetOwnMask(GetOwnMask() & ~((std::uint64_t{high} << 32) | low));
}

iBorder& InheritableTextStyle::GetMutableTextBorder() {
    // Changes made through the returned reference cannot mark the property, so it is marked here,
    // even if the caller then changes nothing. Inherited border values are not copied in first.
    MarkSet(kIndexTextBorder);
    return SimpleTextStyle::GetMutableTextBorder();
}

std::uint32_t InheritableTextStyle::GetFlags() const {
    return ResolvedFlags(SimpleTextStyle::GetFlags());
}

iInheritableStyle* InheritableTextStyle::GetInheritance() const {
    // AddBase receives a const style but must store a mutable parent pointer, hence the cast.
    return const_cast<InheritableTextStyle*>(this);
}

void InheritableTextStyle::SerializeProperties(iTreeSerializer& serializer,
                                               std::uint32_t flags) const {
    AncestryBudget budget;
    SerializeInheriting(*this, serializer, flags, budget);
}

std::uint32_t InheritableTextStyle::GetHash() const {
    return HashInheriting(*this);
}

bool InheritableTextStyle::SetProperty(std::uint16_t id, const PropertyValue& value) {
    // Without an index the name goes to place 0, which replaces the whole parent list.
    return id == kPropBases ? SetPropertyAt(id, value, 0) : SimpleTextStyle::SetProperty(id, value);
}

bool InheritableTextStyle::SetPropertyAt(std::uint16_t id, const PropertyValue& value,
                                         std::int32_t index) {
    if (id != kPropBases) {
        return SimpleTextStyle::SetProperty(id, value);
    }
    // A value that is not a string leaves the parents untouched, yet the property still counts as
    // handled.
    if (value.IsString()) {
        SetBaseAt(static_cast<std::uint32_t>(index), value.m_string);
    }
    return true;
}

iSettableProperties* InheritableTextStyle::GetSubProperties(std::uint16_t id, std::int32_t index) {
    switch (id) {
        case kPropBases:
            // Every call creates another style in the store, so asking twice for the same index
            // adds two parents.
            return AddAnonymousBase(index);
        case kPropTextBorder:
            return &GetMutableTextBorder();
        default:
            return nullptr;
    }
}

// The setter marks the property even when the value equals the inherited one; from then on later
// changes in a parent no longer show through.
#define LAYOUT_DEFINE_INHERITED_TEXT_PAIR(type, getter, setter, index)                \
    type InheritableTextStyle::getter() const {                                       \
        return IsOwn(index) ? SimpleTextStyle::getter() : TextSource(index).getter(); \
    }                                                                                 \
    void InheritableTextStyle::setter(type value) {                                   \
        SimpleTextStyle::setter(value);                                               \
        MarkSet(index);                                                               \
    }
LAYOUT_INHERITED_TEXT_ACCESSORS(LAYOUT_DEFINE_INHERITED_TEXT_PAIR)
#undef LAYOUT_DEFINE_INHERITED_TEXT_PAIR

ColorValue InheritableTextStyle::GetColor() const {
    // Colour is written out by hand because its setter takes two arguments, which the getter and
    // setter pair above cannot express.
    return IsOwn(kIndexColor) ? SimpleTextStyle::GetColor() : TextSource(kIndexColor).GetColor();
}

void InheritableTextStyle::SetColor(std::uint32_t color, bool automatic) {
    SimpleTextStyle::SetColor(color, automatic);
    MarkSet(kIndexColor);
}

}  // namespace Layout
}  // namespace qel
