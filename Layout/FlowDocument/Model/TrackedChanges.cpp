/*
 * Keeps the tracked changes of a document's elements in a map from element address to three slots:
 * insertion side, deletion side and property change. AddChange fills a slot and replaces what was
 * there; removal and transfer drop an entry once its slots are empty, so that HasChanges can go by
 * the map alone. Records own their snapshot and prior list item record but only point to their
 * author. When a document is read, a TrackedChangeDeserializer collects author, date and snapshot
 * and makes its record through AddChange, at the latest when its object ends. Records of a
 * property change are bound to one element, so they are copied for another element and not moved.
 */
#include "Layout/FlowDocument/Model/TrackedChanges.h"

#include <algorithm>

#include "Common/IntegerPart.h"
#include "Common/KeyValueSerializerBase.h"
#include "Layout/FlowDocument/Model/Element.h"
#include "Layout/FlowDocument/Model/ListItemInfo.h"
#include "Layout/FlowDocument/Model/Lists.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/Styles/Private/ChangeMarks.h"
#include "Layout/FlowDocument/Styles/TextStyle.h"
#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {

namespace {

// The colour of moved content.
constexpr std::uint32_t kMoveColor = 0xFF2C6234u;

// Kinds 1 and 4 share one slot, as 2 and 3 do below, so an element is either inserted or moved
// here, never both at once.
bool IsInsertionSide(std::uint8_t kind) {
    return kind == 1 || kind == 4;
}
bool IsDeletionSide(std::uint8_t kind) {
    return kind == 2 || kind == 3;
}

// The kind must be 1 to 5, which AddChange checks first: whatever is not 1 to 4 becomes a property
// change. The element matters to that last kind alone.
std::unique_ptr<iTrackedChange> MakeRecord(std::uint8_t kind, const iContentElement& element,
                                           const iAuthor* author, std::int64_t date) {
    if (kind == 1 || kind == 2) {
        return std::make_unique<Indel>(kind, author, date);
    }
    if (kind == 3 || kind == 4) {
        return std::make_unique<Moved>(kind, author, date);
    }
    return std::make_unique<ModifiedProps>(element, author, date);
}

// A property change of `to` like `from`: its author and date, and a copy of its prior list item
// record when `to` is a paragraph.
std::unique_ptr<iTrackedChange> CopyOfPropertyChange(const iTrackedChange& from,
                                                     iContentElement& to) {
    // The casts of `from` below need a ModifiedProps; callers pass the record of a property slot,
    // which holds no other type.
    auto copy = std::make_unique<ModifiedProps>(to, from.GetAuthor(), from.GetDate());
    const SimpleListItemInfo* prior = static_cast<const ModifiedProps&>(from).GetPriorListInfo();
    SimpleParagraph* paragraph = to.As<SimpleParagraph>();
    if (prior != nullptr && paragraph != nullptr) {
        SimpleListItemInfo* record = MakeListItemInfo(*paragraph, nullptr);
        record->CopySettingsFrom(*prior);
        copy->SetPriorListInfo(record);
        // The copy is an item of the list its record names, so that the list tells it when it
        // goes.
        if (prior->HasList()) {
            record->SetListId(prior->GetListId());
        }
    }
    // GetChangedProperties gives a recording only when both halves exist, so the recording before
    // the change can be dereferenced too. The bytes go into new recordings because the source
    // keeps owning its own.
    const auto& source = static_cast<const ModifiedProps&>(from);
    if (source.GetChangedProperties() != nullptr) {
        PropertyRecordings snapshot;
        SetSnapshotBytes(snapshot.m_before, source.GetPropertiesBefore()->GetBuffer());
        SetSnapshotBytes(snapshot.m_after, source.GetChangedProperties()->GetBuffer());
        copy->ExchangeSnapshot(snapshot);
    }
    return copy;
}

}  // namespace

// A view other than 0 and 1 shows no change: an insertion gives true for view 0, and false for 1
// and 2.
bool iTrackedChange::IsShownInView(std::int32_t view) const {
    const std::uint8_t kind = GetKind();
    if (IsInsertionSide(kind)) {
        return view == 0;
    }
    if (IsDeletionSide(kind)) {
        return view == 1;
    }
    return false;
}

void iTrackedChange::Serialize(iTreeSerializer& serializer, std::uint32_t /*flags*/) const {
    const iAuthor* author = GetAuthor();
    serializer.PutStringAt(kPropAuthor, author != nullptr ? author->GetName() : StringRef());
    serializer.PutInt64At(kPropDate, GetDate());
}

// ModifiedProps does not override this, so a property change leaves the style as it is.
void iTrackedChange::ApplyDisplayStyle(iTextStyle& /*style*/) const {}

// Without an author the mark is made with colour 0.
void Indel::ApplyDisplayStyle(iTextStyle& style) const {
    const iAuthor* author = GetAuthor();
    if (GetKind() == 1 || GetKind() == 2) {
        ApplyChangeMark(GetKind(), author != nullptr ? author->GetColor() : 0, style);
    }
}

void Moved::ApplyDisplayStyle(iTextStyle& style) const {
    style.SetColor(kMoveColor, false);
    // The single strikethrough is switched off explicitly, since the style may already carry one
    // from the content itself.
    if (GetKind() == 3) {
        style.SetStrikethrough(false);
        style.SetDoubleStrikethrough(true);
    } else {
        style.SetUnderlineStyle(8);
    }
}

// Empty bytes still fill the slot with a recording, so an element with empty properties on one
// side counts as having that half of the snapshot.
void SetSnapshotBytes(std::unique_ptr<BinaryKeyValueSerializer>& slot, StringRef bytes) {
    slot = std::make_unique<BinaryKeyValueSerializer>(bytes);
}

// Going through the setter keeps its order: the slot is cleared before the record is destroyed.
ModifiedProps::~ModifiedProps() {
    SetPriorListInfo(nullptr);
}

void ModifiedProps::SetPriorListInfo(SimpleListItemInfo* record) {
    // The slot no longer names the old record while it goes, so that it finds itself gone.
    SimpleListItemInfo* old = m_prior_list_info;
    m_prior_list_info = record;
    // Setting the record that is already held must not destroy it, as the slot would then point to
    // a destroyed record.
    if (old != record) {
        DestroyListItemInfo(old);
    }
}

// One half of a snapshot counts as none.
const BinaryKeyValueSerializer* ModifiedProps::GetChangedProperties() const {
    return m_snapshot.m_before && m_snapshot.m_after ? m_snapshot.m_after.get() : nullptr;
}

void ModifiedProps::Serialize(iTreeSerializer& serializer, std::uint32_t flags) const {
    const bool all = (flags & 1) != 0;
    iTrackedChange::Serialize(serializer, flags);
    if (m_prior_list_info != nullptr) {
        serializer.BeginObjectAt(kPropListInfo);
        m_prior_list_info->Serialize(serializer, flags);
        serializer.EndObject();
    } else if (all) {
        serializer.PutNullAt(kPropListInfo);
    }
    if (m_snapshot.m_before && m_snapshot.m_after) {
        // The order before, then after is what the reader relies on: it tells the two values apart
        // by counting them.
        serializer.BeginArrayAt(kPropPreAndPostSerialized);
        serializer.PutBytes(StringRef(), m_snapshot.m_before->GetBuffer());
        serializer.PutBytes(StringRef(), m_snapshot.m_after->GetBuffer());
        serializer.EndArray();
    } else if (all) {
        serializer.PutNullAt(kPropPreAndPostSerialized);
    }
}

// Looks up without inserting, so that asking about an element leaves no empty entry behind. The
// result points into the map and is valid until the entry is erased.
const SimpleTrackChangesManager::ChangeSlots* SimpleTrackChangesManager::Find(
    const iContentElement& element) const {
    const auto found = m_entries.find(&element);
    return found != m_entries.end() ? &found->second : nullptr;
}

const iTrackedChange* SimpleTrackChangesManager::GetInsertOrDelete(
    const iContentElement& element) const {
    // Content that was inserted and later deleted has both records; the deletion wins.
    const iTrackedChange* deletion = GetDeletion(element);
    return deletion != nullptr ? deletion : GetInsertion(element);
}

const iTrackedChange* SimpleTrackChangesManager::GetInsertion(
    const iContentElement& element) const {
    const ChangeSlots* slots = Find(element);
    return slots != nullptr ? slots->m_insertion.get() : nullptr;
}

const iTrackedChange* SimpleTrackChangesManager::GetDeletion(const iContentElement& element) const {
    const ChangeSlots* slots = Find(element);
    return slots != nullptr ? slots->m_deletion.get() : nullptr;
}

const iTrackedChange* SimpleTrackChangesManager::GetPropertyChange(
    const iContentElement& element) const {
    const ChangeSlots* slots = Find(element);
    return slots != nullptr ? slots->m_property.get() : nullptr;
}

const iTrackedChange* SimpleTrackChangesManager::GetAnyChange(
    const iContentElement& element) const {
    const iTrackedChange* change = GetInsertOrDelete(element);
    return change != nullptr ? change : GetPropertyChange(element);
}

bool SimpleTrackChangesManager::IsOwnInsertion(const iContentElement& element,
                                               const iAuthor* author) const {
    const ChangeSlots* slots = Find(element);
    // An entry whose slots are all empty is treated like no entry.
    if (slots == nullptr || (!slots->m_insertion && !slots->m_deletion && !slots->m_property)) {
        return author == nullptr;
    }
    // Authors are compared by address, not by name. An insertion by A that also carries a deletion
    // fails, and so does content moved here (kind 4), although it sits in the same slot.
    return author != nullptr && !slots->m_deletion && !slots->m_property && slots->m_insertion &&
           slots->m_insertion->GetKind() == 1 && slots->m_insertion->GetAuthor() == author;
}

// The manager owns the record given back; the pointer holds until the slot is replaced or cleared.
// Adding kind 1 to an element that has a kind 4 record destroys the latter, while its deletion
// side and property change stay.
iTrackedChange* SimpleTrackChangesManager::AddChange(std::uint8_t kind, iContentElement& element,
                                                     const iAuthor* author, std::int64_t date) {
    if (kind < 1 || kind > 5) {
        return nullptr;
    }
    element.SetFlags(iContentElement::kChangedMark);
    std::unique_ptr<iTrackedChange> record = MakeRecord(kind, element, author, date);
    // Taken before the record is moved into its slot, which leaves `record` empty.
    iTrackedChange* made = record.get();
    ChangeSlots& slots = m_entries[&element];
    if (IsInsertionSide(kind)) {
        slots.m_insertion = std::move(record);
    } else if (IsDeletionSide(kind)) {
        slots.m_deletion = std::move(record);
    } else {
        slots.m_property = std::move(record);
    }
    return made;
}

void SimpleTrackChangesManager::RemoveChange(iContentElement& element, std::uint8_t kind) {
    // The list is marked before the records are looked up, so this happens even when the element
    // has none.
    if (const SimpleParagraph* paragraph = element.AsConst<SimpleParagraph>()) {
        if (SimpleListItemInfo* info = paragraph->GetListInfo()) {
            if (SimpleList* list = info->GetList()) {
                list->MarkChanged();
            }
        }
    }
    element.SetFlags(iContentElement::kChangedMark);
    const auto found = m_entries.find(&element);
    if (found == m_entries.end()) {
        return;
    }
    ChangeSlots& slots = found->second;
    // Erasing the entry ends the life of `slots`, so nothing may use it after this.
    if (kind == 0) {
        m_entries.erase(found);
        return;
    }
    // The side decides, not the exact kind: kind 2 also drops a record of kind 3.
    if (IsInsertionSide(kind)) {
        slots.m_insertion.reset();
    } else if (IsDeletionSide(kind)) {
        slots.m_deletion.reset();
    } else if (kind == 5) {
        slots.m_property.reset();
    }
    // An entry with three empty slots would make HasChanges report changes that are gone.
    if (!slots.m_insertion && !slots.m_deletion && !slots.m_property) {
        m_entries.erase(found);
    }
}

std::vector<const iTrackedChange*> SimpleTrackChangesManager::GetChanges(
    const iContentElement& element) const {
    std::vector<const iTrackedChange*> changes;
    if (const ChangeSlots* slots = Find(element)) {
        // The pointers stay owned by the manager and hold only as long as their records.
        for (const iTrackedChange* change :
             {slots->m_deletion.get(), slots->m_insertion.get(), slots->m_property.get()}) {
            if (change != nullptr) {
                changes.push_back(change);
            }
        }
    }
    return changes;
}

void SimpleTrackChangesManager::TransferChanges(iContentElement& to, iContentElement& from) {
    if (&to == &from) {
        return;
    }
    // Both are marked before the lookup, so they count as changed even when neither has records.
    to.SetFlags(iContentElement::kChangedMark);
    from.SetFlags(iContentElement::kChangedMark);
    const auto source = m_entries.find(&from);
    if (source == m_entries.end()) {
        m_entries.erase(&to);
        return;
    }
    // The target's marks become the source's: its own property change goes with the rest.
    ChangeSlots& target = m_entries[&to];
    // Making the target's entry leaves `source` valid, since inserting into a std::map does not
    // invalidate iterators.
    const iTrackedChange* property = source->second.m_property.get();
    target.m_property = property != nullptr ? CopyOfPropertyChange(*property, to) : nullptr;
    // The swap puts the target's former records into the source's entry, and erasing that entry
    // destroys them. If `from` has an insertion and `to` a deletion, `to` ends with the insertion
    // alone.
    std::swap(target.m_insertion, source->second.m_insertion);
    std::swap(target.m_deletion, source->second.m_deletion);
    m_entries.erase(source);
    if (!target.m_insertion && !target.m_deletion && !target.m_property) {
        m_entries.erase(&to);
    }
}

// When `from` has both an insertion and a deletion, the deletion alone is copied. Slots of `to`
// for which nothing is copied keep their records.
void SimpleTrackChangesManager::CopyChanges(const iContentElement& from, iContentElement& to) {
    if (const iTrackedChange* change = GetInsertOrDelete(from)) {
        AddChange(change->GetKind(), to, change->GetAuthor(), change->GetDate());
    }
    if (const iTrackedChange* property = GetPropertyChange(from)) {
        // The copy is put into the slot directly and not through AddChange, so the mark has to be
        // set here.
        to.SetFlags(iContentElement::kChangedMark);
        m_entries[&to].m_property = CopyOfPropertyChange(*property, to);
    }
}

bool TrackedChangeDeserializer::SetProperty(std::uint16_t id, const PropertyValue& value) {
    switch (id) {
        case kPropDate:
            // A date of 0 counts as missing for MakeChangeRecord, which may then take that of an
            // existing record.
            m_date = value.IsNumber() ? IntegerPart64(value.m_number) : 0;
            return true;
        case kPropAuthor:
            // An empty name also yields an author, so the author no longer counts as missing after
            // this.
            m_author = &m_manager->GetOrCreateAuthor(value.StringOrEmpty());
            return true;
        case kPropPreAndPostSerialized: {
            // The properties before the change, then after it; an entry that holds no bytes
            // stands for empty properties.
            const std::int32_t index = m_snapshot_values++;
            // Values after the second are counted but ignored.
            if (index < 2) {
                const StringRef bytes =
                    value.m_tag == PropertyValue::kData
                        ? StringRef(static_cast<const char*>(value.m_pointer), value.m_size)
                        : StringRef();
                SetSnapshotBytes(index == 0 ? m_snapshot.m_before : m_snapshot.m_after, bytes);
                // This has an effect only if the record exists already, because the prior list
                // item record was read before the snapshot; otherwise EndProperties hands it over.
                HandOverSnapshot();
            }
            return false;
        }
        default:
            return false;
    }
}

iSettableProperties* TrackedChangeDeserializer::GetSubProperties(std::uint16_t id,
                                                                 std::int32_t /*index*/) {
    if (id != kPropListInfo || m_kind != 5) {
        return nullptr;
    }
    // The prior list item record needs a ModifiedProps to own it, so the change record is made
    // before the object has ended. Author and date must have been read by now, or come from an
    // existing record; iTrackedChange::Serialize writes them first. Values read later do not reach
    // the record.
    MakeChangeRecord();
    SimpleParagraph* paragraph = m_element->As<SimpleParagraph>();
    if (m_record == nullptr || paragraph == nullptr) {
        return nullptr;
    }
    SimpleListItemInfo* prior = MakeListItemInfo(*paragraph, nullptr);
    static_cast<ModifiedProps*>(m_record)->SetPriorListInfo(prior);
    return prior;
}

// Makes the record at most once, as it can be called from GetSubProperties and again from
// EndProperties. If the element has an insertion dated 500 by A and the object names just author
// B, the new record has B and 500; without that insertion the date stays 0 and no record is made.
void TrackedChangeDeserializer::MakeChangeRecord() {
    if (m_record != nullptr) {
        return;
    }
    const iTrackedChange* existing = nullptr;
    if (m_kind == 2) {
        existing = m_manager->GetDeletion(*m_element);
    } else if (m_kind == 5) {
        existing = m_manager->GetPropertyChange(*m_element);
    } else if (m_kind == 1) {
        existing = m_manager->GetInsertion(*m_element);
    }
    if (existing != nullptr) {
        if (m_author == nullptr) {
            m_author = existing->GetAuthor();
        }
        if (m_date == 0) {
            m_date = existing->GetDate();
        }
    } else if (m_author == nullptr || m_date == 0) {
        return;
    }
    // AddChange destroys the existing record on this side, which is why its author and date were
    // taken out above.
    m_record = m_manager->AddChange(m_kind, *m_element, m_author, m_date);
}

// The kind check makes the cast valid. After the exchange the reader holds the new record's empty
// snapshot, so a second call does nothing.
void TrackedChangeDeserializer::HandOverSnapshot() {
    if (m_record != nullptr && m_kind == 5 && m_snapshot.m_before && m_snapshot.m_after) {
        static_cast<ModifiedProps*>(m_record)->ExchangeSnapshot(m_snapshot);
    }
}

// A record already made for the prior list item record is kept; this call then only completes it.
bool TrackedChangeDeserializer::EndProperties() {
    m_closed = true;
    MakeChangeRecord();
    HandOverSnapshot();
    return false;
}

TrackedChangeDeserializer& SimpleTrackChangesManager::MakeReader(iContentElement& element,
                                                                 std::uint8_t kind) {
    // Closed readers are dropped here and not when they close, because a reader is still running
    // its own EndProperties at that point.
    m_readers.erase(std::remove_if(m_readers.begin(), m_readers.end(),
                                   [](const std::unique_ptr<TrackedChangeDeserializer>& reader) {
                                       return reader->IsClosed();
                                   }),
                    m_readers.end());
    // Each reader is held by its own pointer, so references given out earlier stay valid when the
    // vector grows.
    m_readers.push_back(std::make_unique<TrackedChangeDeserializer>(*this, element, kind));
    return *m_readers.back();
}

// The address serves just as the key. Erasing the entry also destroys the prior list item record
// that a property change owns.
void SimpleTrackChangesManager::OnElementRemoved(const iContentElement* element) {
    m_entries.erase(element);
}

void SimpleTrackChangesManager::OnElementCopied(const iContentElement* source,
                                                const iContentElement* copy) {
    // A source without records ends here, so its copy is not marked changed.
    if (source != nullptr && copy != nullptr && Find(*source) != nullptr) {
        // The copy is an element of the document that is being made.
        CopyChanges(*source, *const_cast<iContentElement*>(copy));
    }
}

}  // namespace Layout
}  // namespace qel
