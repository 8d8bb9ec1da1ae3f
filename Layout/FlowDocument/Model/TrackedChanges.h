// Tracked changes of a flow document: inserted, deleted and moved content and changed
// properties, each attributed to an author and dated, kept per element by the manager.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Common/BinaryKeyValueSerializer.h"
#include "Layout/FlowDocument/Model/Comments.h"
#include "Layout/FlowDocument/Model/ResourceProvider.h"
#include "Layout/FlowDocument/SettableProperties.h"

namespace qel {

namespace Layout {

class iContentElement;
class iTextStyle;
class iTreeSerializer;
class SimpleListItemInfo;

// Kinds: 1 inserted, 2 deleted, 3 moved away from here, 4 moved to here, 5 properties changed.
class iTrackedChange {
public:
    virtual ~iTrackedChange() = default;
    virtual std::uint8_t GetKind() const = 0;
    // Microseconds.
    virtual std::int64_t GetDate() const = 0;
    virtual const iAuthor* GetAuthor() const = 0;
    // Whether the change is shown in view 0 (all changes applied: kinds 1 and 4) or view 1 (as
    // before them: kinds 2 and 3); a property change never.
    virtual bool IsShownInView(std::int32_t view) const;
    // The properties after a property change; none for the other kinds and while no snapshot
    // is taken.
    virtual const BinaryKeyValueSerializer* GetChangedProperties() const { return nullptr; }
    // 168 the author's name (empty without author) and 169 the date.
    virtual void Serialize(iTreeSerializer& serializer, std::uint32_t flags) const;
    // Marks the text style of the content the change covers; nothing by default.
    virtual void ApplyDisplayStyle(iTextStyle& style) const;
};

class TrackedChangeBase : public iTrackedChange {
public:
    TrackedChangeBase(std::uint8_t kind, const iAuthor* author, std::int64_t date)
        : m_kind(kind), m_author(author), m_date(date) {}
    std::uint8_t GetKind() const override { return m_kind; }
    std::int64_t GetDate() const override { return m_date; }
    const iAuthor* GetAuthor() const override { return m_author; }

private:
    std::uint8_t m_kind;
    const iAuthor* m_author;
    std::int64_t m_date;
};

// Inserted (1) or deleted (2) content.
class Indel final : public TrackedChangeBase {
public:
    using TrackedChangeBase::TrackedChangeBase;
    // An insertion in the author's colour, underlined (style 2) in it; a deletion in the
    // author's colour, struck through.
    void ApplyDisplayStyle(iTextStyle& style) const override;
};

// Content moved away (3) or here (4), with the link to its other end (0 until linked).
class Moved final : public TrackedChangeBase {
public:
    using TrackedChangeBase::TrackedChangeBase;
    std::int32_t GetMoveLink() const { return m_move_link; }
    // The colour of moves, 0xFF2C6234: moved away with a double strikethrough only, moved here
    // underlined (style 8).
    void ApplyDisplayStyle(iTextStyle& style) const override;

private:
    std::int32_t m_move_link = 0;
};

// The recordings of an element's properties before and after a property change.
struct PropertyRecordings {
    std::unique_ptr<BinaryKeyValueSerializer> m_before;
    std::unique_ptr<BinaryKeyValueSerializer> m_after;
};

// A new recording that starts as a copy of the bytes replaces the one in the slot.
void SetSnapshotBytes(std::unique_ptr<BinaryKeyValueSerializer>& slot, StringRef bytes);

// Changed properties (5) of an element.
class ModifiedProps final : public TrackedChangeBase {
public:
    ModifiedProps(const iContentElement& element, const iAuthor* author, std::int64_t date)
        : TrackedChangeBase(5, author, date), m_element(&element) {}
    ModifiedProps(const ModifiedProps&) = delete;
    ModifiedProps& operator=(const ModifiedProps&) = delete;
    // Destroys the prior list item record.
    ~ModifiedProps() override;
    const iContentElement& GetElement() const { return *m_element; }
    // The list item record of the paragraph before the change, or none.
    SimpleListItemInfo* GetPriorListInfo() const { return m_prior_list_info; }
    // Takes the record (a record of MakeListItemInfo, or none), destroying the one before.
    void SetPriorListInfo(SimpleListItemInfo* record);
    // The element's properties after the change, when the snapshot holds both recordings.
    const BinaryKeyValueSerializer* GetChangedProperties() const override;
    const BinaryKeyValueSerializer* GetPropertiesBefore() const {
        return m_snapshot.m_before.get();
    }
    // Exchanges snapshots with the reader's pending one.
    void ExchangeSnapshot(PropertyRecordings& snapshot) { std::swap(m_snapshot, snapshot); }
    // The author and date; then 124 the prior list item record and 199 an array of the bytes of
    // the recordings before and after the change, when there are (nulls with flag 0x1).
    void Serialize(iTreeSerializer& serializer, std::uint32_t flags) const override;

private:
    const iContentElement* m_element;
    SimpleListItemInfo* m_prior_list_info = nullptr;
    PropertyRecordings m_snapshot;
};

class SimpleTrackChangesManager;

// Reads a tracked-change record of an element back (the object under 165 "TrackedInsertion",
// 166 "TrackedDeletion" or 167 "TrackedStyleChange") and makes it when the object ends.
class TrackedChangeDeserializer final : public iSettableProperties {
public:
    TrackedChangeDeserializer(SimpleTrackChangesManager& manager, iContentElement& element,
                              std::uint8_t kind)
        : m_manager(&manager), m_element(&element), m_kind(kind) {}

    // 169 the date (a number, else 0), 168 the author by name (a text, else the empty name),
    // found or made in the manager: both true; 199 bytes (the first value the recording before
    // the change, the next the one after) kept for the record: false; other ids false.
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;
    // 124 for a property change of a paragraph: the record is made first, then a new prior
    // list item record of it, to be filled; none when no record could be made.
    iSettableProperties* GetSubProperties(std::uint16_t id, std::int32_t index) override;
    // Makes the record with AddChange, taking a missing author or date (0) from a record of
    // the kind the element has already; nothing is made when one stays missing. A property
    // change takes the snapshot read. False.
    bool EndProperties() override;
    // Whether the object has ended, after which nothing reads into this reader.
    bool IsClosed() const { return m_closed; }
    // The record made, or none.
    iTrackedChange* GetRecord() const { return m_record; }

private:
    SimpleTrackChangesManager* m_manager;
    iContentElement* m_element;
    std::uint8_t m_kind;
    const iAuthor* m_author = nullptr;
    std::int64_t m_date = 0;
    iTrackedChange* m_record = nullptr;
    PropertyRecordings m_snapshot;
    std::int32_t m_snapshot_values = 0;
    bool m_closed = false;

    // Makes the record when it is not made yet and can be.
    void MakeChangeRecord();
    // A property change made takes the snapshot read so far.
    void HandOverSnapshot();
};

// One record per side and element: the insertion side (kinds 1 and 4), the deletion side (2
// and 3) and the property change (5). Told by the document of removed and copied elements.
class SimpleTrackChangesManager final : public iAuthorManager, public iResourceChangeListener {
public:
    SimpleTrackChangesManager() = default;
    SimpleTrackChangesManager(const SimpleTrackChangesManager&) = delete;
    SimpleTrackChangesManager& operator=(const SimpleTrackChangesManager&) = delete;

    // The deletion side, else the insertion side.
    const iTrackedChange* GetInsertOrDelete(const iContentElement& element) const;
    const iTrackedChange* GetInsertion(const iContentElement& element) const;
    const iTrackedChange* GetDeletion(const iContentElement& element) const;
    const iTrackedChange* GetPropertyChange(const iContentElement& element) const;
    // GetInsertOrDelete, else the property change.
    const iTrackedChange* GetAnyChange(const iContentElement& element) const;
    // Without entry (or with every side empty): true exactly without author. Else true only
    // for the author of an insertion (kind 1) on an element with nothing else recorded.
    bool IsOwnInsertion(const iContentElement& element, const iAuthor* author) const;
    // Records the change on its side of the element, replacing the record there, and marks
    // the element changed (flag 0x20). None for a kind outside 1 to 5.
    iTrackedChange* AddChange(std::uint8_t kind, iContentElement& element, const iAuthor* author,
                              std::int64_t date);
    iTrackedChange* AddPropertyChange(iContentElement& element, const iAuthor* author,
                                      std::int64_t date) {
        return AddChange(5, element, author, date);
    }
    // Marks the element changed (and the list of a list item paragraph); kind 0 drops every
    // record of it, another kind the record on that kind's side. Nothing for an element without
    // records.
    void RemoveChange(iContentElement& element, std::uint8_t kind);
    void RemoveAllChanges(iContentElement& element) { RemoveChange(element, 0); }
    bool HasChanges() const { return !m_entries.empty(); }
    // The deletion side, the insertion side and the property change, those present.
    std::vector<const iTrackedChange*> GetChanges(const iContentElement& element) const;
    // `to` takes the records of `from` in place of its own (a copy of their property change, or
    // none when they have none, and their insertion and deletion sides), which loses them;
    // without records of `from`, `to` loses its own. Both are marked changed.
    void TransferChanges(iContentElement& to, iContentElement& from);
    // `to` gets the insertion or deletion of `from` and a copy of its property change.
    void CopyChanges(const iContentElement& from, iContentElement& to);

    // A reader of a record of the kind (1, 2 or 5) of the element, kept by the manager until a
    // later reader is made after it has closed, or the manager goes.
    TrackedChangeDeserializer& MakeReader(iContentElement& element, std::uint8_t kind);

    // A destroyed element's records go with it (the element itself is not touched).
    void OnElementRemoved(const iContentElement* element) override;
    void OnElementCopied(const iContentElement* source, const iContentElement* copy) override;

private:
    struct ChangeSlots {
        std::unique_ptr<iTrackedChange> m_insertion;
        std::unique_ptr<iTrackedChange> m_deletion;
        std::unique_ptr<iTrackedChange> m_property;
    };

    const ChangeSlots* Find(const iContentElement& element) const;

    std::map<const iContentElement*, ChangeSlots> m_entries;
    std::vector<std::unique_ptr<TrackedChangeDeserializer>> m_readers;
};

}  // namespace Layout
}  // namespace qel
