/*
 * Implements the text and paragraph style records, which hold their data in a body and forward to
 * it. A plain read goes straight to the current body, while a setter first passes through Edit(),
 * which tells the record's store that an edit starts and then returns the body to write. Most
 * forwarding code is produced by macros: one block that both records share, and one getter and
 * setter pair for each entry of the accessor lists. The hand-written functions below them cover
 * what only one record has or what needs more than forwarding, such as creating a base style on
 * demand.
 */
#include "Layout/FlowDocument/Styles/Private/FrugalStyle.h"

#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/Styles/FrugalStyleManager.h"
#include "Layout/FlowDocument/Styles/Private/FrugalStyleManagerImpl.h"

namespace qel {
namespace Layout {

// The operations that both records answer alike: reads go to the current body, changes to the
// body after the record's edit has started.
#define LAYOUT_DEFINE_RECORD_COMMON(Record)                                                        \
    Record::~Record() = default;                                                                   \
    void Record::Draw(const PaddingX4& box, iContentHandler& foreground,                           \
                      iContentHandler& background) const {                                         \
        m_body->Draw(box, foreground, background);                                                 \
    }                                                                                              \
    iBorder& Record::GetMutableTextBorder() {                                                      \
        return Edit().GetMutableTextBorder();                                                      \
    }                                                                                              \
    iTextStyle& Record::CopyFrom(const iTextStyle& other) {                                        \
        if (&other != this) {                                                                      \
            Edit().CopyFrom(other);                                                                \
        }                                                                                          \
        return *this;                                                                              \
    }                                                                                              \
    void Record::SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const {     \
        m_body->SerializeProperties(serializer, flags);                                            \
    }                                                                                              \
    bool Record::SetProperty(std::uint16_t id, const PropertyValue& value) {                       \
        return Edit().SetProperty(id, value);                                                      \
    }                                                                                              \
    bool Record::SetPropertyAt(std::uint16_t id, const PropertyValue& value, std::int32_t index) { \
        return Edit().SetPropertyAt(id, value, index);                                             \
    }                                                                                              \
    std::uint32_t Record::GetHash() const {                                                        \
        return m_body->GetHash();                                                                  \
    }                                                                                              \
    bool Record::AddBase(const iTextStyle& style, std::int32_t kind, std::uint32_t position) {     \
        iInheritableStyle* inheritance = style.GetInheritance();                                   \
        if (inheritance == nullptr) {                                                              \
            return false;                                                                          \
        }                                                                                          \
        AddParent(inheritance, kind, position);                                                    \
        return true;                                                                               \
    }                                                                                              \
    void Record::RemoveBase(const iTextStyle& style) {                                             \
        if (iInheritableStyle* inheritance = style.GetInheritance()) {                             \
            RemoveParent(inheritance);                                                             \
        }                                                                                          \
    }                                                                                              \
    void Record::RemoveBaseOfKind(std::int32_t kind) {                                             \
        RemoveBaseStyle(kind);                                                                     \
    }                                                                                              \
    void Record::ClearProperty(std::int32_t index) {                                               \
        Edit().ClearProperty(index);                                                               \
    }                                                                                              \
    void Record::ClearProperties(std::uint32_t low, std::uint32_t high) {                          \
        Edit().ClearProperties(low, high);                                                         \
    }                                                                                              \
    std::uint32_t Record::GetFlags() const {                                                       \
        return m_body->GetFlags();                                                                 \
    }                                                                                              \
    iInheritableStyle* Record::GetInheritance() const {                                            \
        return const_cast<Record*>(this);                                                          \
    }                                                                                              \
    ColorValue Record::GetColor() const {                                                          \
        return m_body->GetColor();                                                                 \
    }                                                                                              \
    void Record::SetColor(std::uint32_t color, bool automatic) {                                   \
        Edit().SetColor(color, automatic);                                                         \
    }                                                                                              \
    const iInheritableStyle* Record::FindStyleWithPropertyWithin(std::uint32_t index,              \
                                                                 AncestryBudget& budget) const {   \
        return m_body->FindStyleWithPropertyWithin(index, budget);                                 \
    }                                                                                              \
    StyleParents Record::GetParents() const {                                                      \
        return m_body->GetParents();                                                               \
    }                                                                                              \
    iInheritableStyle* Record::GetBaseStyle(std::int32_t kind) const {                             \
        return m_body->GetBaseStyle(kind);                                                         \
    }                                                                                              \
    StringRef Record::GetBaseName() const {                                                        \
        return m_body->GetBaseName();                                                              \
    }                                                                                              \
    iStyleManager* Record::GetStyleManager() const {                                               \
        return m_body->GetStyleManager();                                                          \
    }                                                                                              \
    bool Record::IsPropertySet(std::int32_t index) const {                                         \
        return m_body->IsPropertySet(index);                                                       \
    }                                                                                              \
    iTextStyle* Record::GetTextStyleView() {                                                       \
        return m_body->GetTextStyleView();                                                         \
    }                                                                                              \
    const iTextStyle* Record::GetTextStyleView() const {                                           \
        return m_body->GetTextStyleView();                                                         \
    }                                                                                              \
    iParagraphStyle* Record::GetParagraphStyleView() {                                             \
        return m_body->GetParagraphStyleView();                                                    \
    }                                                                                              \
    const iParagraphStyle* Record::GetParagraphStyleView() const {                                 \
        return m_body->GetParagraphStyleView();                                                    \
    }                                                                                              \
    void Record::ResolveFlagsWithin(std::uint32_t& word, AncestryBudget& budget) const {           \
        m_body->ResolveFlagsWithin(word, budget);                                                  \
    }                                                                                              \
    void Record::AddParent(iInheritableStyle* parent, std::int32_t kind, std::uint32_t position) { \
        if (parent == nullptr || IsOrInheritsFrom(*parent, *this)) {                               \
            return;                                                                                \
        }                                                                                          \
        Edit().AddParent(parent, kind, position);                                                  \
    }                                                                                              \
    void Record::RemoveParent(iInheritableStyle* parent) {                                         \
        Edit().RemoveParent(parent);                                                               \
    }                                                                                              \
    void Record::RemoveBaseStyle(std::int32_t kind) {                                              \
        Edit().RemoveBaseStyle(kind);                                                              \
    }                                                                                              \
    std::uint64_t Record::GetSetPropertyMaskWithin(bool include_inherited, AncestryBudget& budget) \
        const {                                                                                    \
        return m_body->GetSetPropertyMaskWithin(include_inherited, budget);                        \
    }

// Defines one getter and its setter for a record. The getter leaves the edit state alone; the
// setter starts an edit even when the value equals the present one, as nothing is compared first.
// Both names must exist on the body with the same spelling, because the call is forwarded by name.
#define LAYOUT_DEFINE_RECORD_PAIR(Record, type, getter, setter) \
    type Record::getter() const {                               \
        return m_body->getter();                                \
    }                                                           \
    void Record::setter(type value) {                           \
        Edit().setter(value);                                   \
    }

// Fits the four-argument entries of the accessor lists to the pair macro. The index is dropped,
// since forwarding by name needs no property number here.
#define LAYOUT_DEFINE_TEXT_RECORD_PAIR(type, getter, setter, index) \
    LAYOUT_DEFINE_RECORD_PAIR(FrugalTextStyle, type, getter, setter)
// The paragraph counterpart. It is applied to the text lists as well as the paragraph lists,
// because a paragraph record answers the text accessors too. An accessor may stand in only one of
// the lists applied to a record, or its functions would be defined twice and the build would fail.
#define LAYOUT_DEFINE_PARAGRAPH_RECORD_PAIR(type, getter, setter, index) \
    LAYOUT_DEFINE_RECORD_PAIR(FrugalParagraphStyle, type, getter, setter)

// In these shared operations GetInheritance returns the record and not its body, so a style that
// takes this one as a base is linked to the record, whichever body it has at the time. AddParent
// refuses none and whatever would close a cycle, before any edit starts: if A inherits from B,
// adding A as a parent of B is dropped, and so is adding B to itself. AddBase and GetSubProperties
// rely on that check, so new code should add parents through the record and not directly on the
// body. The functions ending in Within pass on the caller's budget instead of starting a new one.
LAYOUT_DEFINE_RECORD_COMMON(FrugalTextStyle)
LAYOUT_INHERITED_TEXT_ACCESSORS(LAYOUT_DEFINE_TEXT_RECORD_PAIR)
LAYOUT_OWN_TEXT_ACCESSORS(LAYOUT_DEFINE_TEXT_RECORD_PAIR)

LAYOUT_DEFINE_RECORD_COMMON(FrugalParagraphStyle)
LAYOUT_INHERITED_TEXT_ACCESSORS(LAYOUT_DEFINE_PARAGRAPH_RECORD_PAIR)
LAYOUT_OWN_TEXT_ACCESSORS(LAYOUT_DEFINE_PARAGRAPH_RECORD_PAIR)
LAYOUT_INHERITED_PARAGRAPH_ACCESSORS(LAYOUT_DEFINE_PARAGRAPH_RECORD_PAIR)
LAYOUT_OWN_PARAGRAPH_ACCESSORS(LAYOUT_DEFINE_PARAGRAPH_RECORD_PAIR)

#undef LAYOUT_DEFINE_PARAGRAPH_RECORD_PAIR
#undef LAYOUT_DEFINE_TEXT_RECORD_PAIR
#undef LAYOUT_DEFINE_RECORD_PAIR
#undef LAYOUT_DEFINE_RECORD_COMMON

FrugalTextStyle::Body& FrugalTextStyle::Edit() {
    // This must come before m_body is read: the store is given the record itself and may put
    // another body in place. A body reference taken before this call must not be used for the
    // write.
    m_store->GetTextStore().BeginEdit(this);
    return *m_body;
}

// Starts the edit whatever the id is, since the receiver handed out is written by the caller
// later, and those writes do not pass through Edit() again.
iSettableProperties* FrugalTextStyle::GetSubProperties(std::uint16_t id, std::int32_t index) {
    return Edit().GetSubProperties(id, index);
}

FrugalParagraphStyle::Body& FrugalParagraphStyle::Edit() {
    // Paragraph records announce their edits to the paragraph store and text records to the text
    // store, so the two kinds never call BeginEdit on the same store accessor.
    m_store->GetParagraphStore().BeginEdit(this);
    return *m_body;
}

// Bases are handled here and not by the body because a new base has to be created through the
// store and linked to this record. For that id each call makes another style, so asking twice adds
// two bases; it is not a lookup of an existing one.
iSettableProperties* FrugalParagraphStyle::GetSubProperties(std::uint16_t id, std::int32_t index) {
    if (id != kPropBases) {
        return Edit().GetSubProperties(id, index);
    }
    // No edit of this record has been started by this function at this point. It begins inside
    // AddParent, once the new style exists, so creating the style cannot come between the start of
    // the edit and the change to the body.
    const StyleHandle handle = m_store->CreateParagraphStyle();
    iParagraphStyle* base = handle.Resolve();
    // The call goes to the record's own AddParent, which makes the cycle check and starts the
    // edit. The base is added with kind 1 and the index as its position; the cast turns a negative
    // index into a large position, -1 into 4294967295.
    AddParent(base->GetInheritance(), 1, static_cast<std::uint32_t>(index));
    // The caller gets the new base itself, so the properties that arrive next are set on the base
    // and not on this record.
    return base;
}

iParagraphStyle& FrugalParagraphStyle::CopyParagraphFrom(const iParagraphStyle& other) {
    // Copying a record onto itself would start an edit with nothing to change. Otherwise the
    // source is passed on as a style and not as its body, so its values are read through it after
    // this record's edit has started.
    if (&other != this) {
        Edit().CopyParagraphFrom(other);
    }
    return *this;
}

// Lets a caller ask about borders without starting an edit, which GetMutableBorders does on each
// call.
bool FrugalParagraphStyle::HasBorders() const {
    return m_body->HasBorders();
}

// The reference comes from the body being edited, and writes through it do not pass through
// Edit(). Finish them before another edit starts, and call this again for a later change instead
// of keeping the reference.
iBoxBorder& FrugalParagraphStyle::GetMutableBorders() {
    return Edit().GetMutableBorders();
}

void FrugalParagraphStyle::RemoveBorders() {
    // The edit starts even when there are no borders to remove; a caller that wants to avoid that
    // can test HasBorders first.
    Edit().RemoveBorders();
}

// Written out by hand because the pair macro would define a setter along with the getter.
double FrugalParagraphStyle::GetLineHeight() const {
    return m_body->GetLineHeight();
}

void FrugalParagraphStyle::AddTabStop(const Tab& tab) {
    // The tab passed in may be one that belongs to this record's current body. Starting the edit
    // can exchange that body and leave the reference pointing at something changed or gone, so the
    // value is copied first. Moving the copy below Edit() would defeat it.
    const Tab copy(tab);
    Edit().AddTabStop(copy);
}

Tab& FrugalParagraphStyle::AppendTabStop() {
    // The caller fills in the returned tab directly, without a further call to Edit(), so it
    // should do so at once, while this record's edit is still in hand.
    return Edit().AppendTabStop();
}

}  // namespace Layout
}  // namespace qel
