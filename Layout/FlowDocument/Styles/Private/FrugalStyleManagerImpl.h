// The store of one kind of style inside the compact style store: records by id, their bodies
// interned by content hash so that equal styles share one, and the single working copy through
// which a record changes.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <unordered_map>

#include "Common/FlexVector.h"
#include "Layout/FlowDocument/InliningTreeSerializer.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/Styles/Private/FrugalStyle.h"
#include "Layout/FlowDocument/Styles/SpecificSlabAllocator.h"
#include "Layout/FlowDocument/Styles/StyleManager.h"
#include "Layout/FlowDocument/Styles/StylePropertySerialization.h"

namespace qel {
namespace Layout {

// tRecord is FrugalTextStyle or FrugalParagraphStyle, its Body the inheriting style it shares.
// One record at a time is the edited one: its body is the working copy, which no other record
// uses and which is interned (found equal to a stored body and dropped for it, or stored) when
// another record of the kind starts an edit. Every other body is never changed again. Records
// live in slabs until the store is destroyed; an id is a record's place in the id table.
template <class tRecord>
class FrugalStyleManagerImpl {
public:
    using Body = typename tRecord::Body;
    // What records of the kind are seen as (iTextStyle or iParagraphStyle).
    using Interface = std::conditional_t<std::is_same<Body, InheritableTextStyle>::value,
                                         iTextStyle, iParagraphStyle>;
    using InternedBodies = std::unordered_map<std::uint32_t, std::shared_ptr<Body>>;

    // `owner` is the store that every body and record names as theirs.
    FrugalStyleManagerImpl(FrugalStyleManager* owner, iStyleManager* owner_interface,
                           StyleHandle::Kind kind)
        : m_owner(owner),
          m_owner_interface(owner_interface),
          m_kind(kind),
          m_interned(11),
          m_empty(std::make_shared<Body>(owner_interface)),
          m_records(4096),
          m_working(std::make_shared<Body>(owner_interface)) {
        m_interned.max_load_factor(1.0f);
    }
    FrugalStyleManagerImpl(const FrugalStyleManagerImpl&) = delete;
    FrugalStyleManagerImpl& operator=(const FrugalStyleManagerImpl&) = delete;

    StyleHandle MakeHandle(std::int32_t id) const {
        return StyleHandle(m_owner_interface, id, m_kind);
    }

    // A new record with an empty body; it becomes the edited record.
    StyleHandle Create() {
        tRecord* record = m_records.Make(m_owner, m_empty);
        BeginEdit(record);
        return Append(record);
    }

    // A new record whose body equals `style`: an equal stored body when there is one, else a
    // new body, stored unless a different body holds its hash (then it stays the record's own).
    // Nothing is committed or edited.
    StyleHandle Add(const Interface& style) {
        return Append(
            m_records.Make(m_owner, Intern(std::make_shared<Body>(m_owner_interface, style))));
    }

    // Makes `record` the edited record: the one edited before is committed, and the record's
    // body becomes the working copy, reset to a copy of its current body. Raises
    // LayoutAssertException "stored style unchanged" when an object handed out for changing the
    // last committed body was changed after its record's edit ended.
    void BeginEdit(tRecord* record) {
        if (record == m_edited) {
            return;
        }
        CheckRetired();
        if (m_edited != nullptr) {
            Commit(*m_edited);
        }
        m_edited = record;
        m_working->ResetTo(*record->GetBody());
        // The former body lives on until the next edit: the setter that started this one may
        // have been handed a value that lies in it.
        m_previous = record->GetBody();
        record->SetBody(m_working);
    }

    // The record of an id; raises std::runtime_error "Out of bounds access in FlexVector" for
    // an id the store never gave.
    tRecord* GetRecord(std::int32_t id) const { return m_ids.At(id); }
    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_ids.GetCount()); }
    const InternedBodies& GetInterned() const { return m_interned; }

private:
    static bool IsIdentical(const InheritableTextStyle& a, const InheritableTextStyle& b) {
        return a.IsIdentical(b);
    }
    static bool IsIdentical(const InheritableParagraphStyle& a,
                            const InheritableParagraphStyle& b) {
        return a.ParagraphIsIdentical(b);
    }

    // A hash of what a body holds itself (its set values and its parent count), which nothing
    // may change once its record's edit has ended.
    static std::uint32_t OwnContentHash(const Body& body) {
        HashingTreeSerializer hashing;
        if constexpr (std::is_same<Body, InheritableTextStyle>::value) {
            SerializeSetTextProperties(body, hashing, body.GetOwnMask(), kSerializeForHashing);
        } else {
            SerializeSetParagraphProperties(body, hashing, body.GetOwnMask(), kSerializeForHashing);
        }
        hashing.PutUInt32(StringRef(), body.GetParents().m_count);
        return hashing.GetHash();
    }

    // The stored body equal to `body`, else `body` itself, stored under its hash unless a
    // different body holds the hash: then it stays its record's own.
    std::shared_ptr<Body> Intern(std::shared_ptr<Body> body) {
        const std::uint32_t hash = body->GetHash();
        const auto found = m_interned.find(hash);
        if (found == m_interned.end()) {
            m_interned.emplace(hash, body);
            return body;
        }
        return IsIdentical(*found->second, *body) ? found->second : body;
    }

    StyleHandle Append(tRecord* record) {
        m_ids.PushBack(record);
        return MakeHandle(static_cast<std::int32_t>(m_ids.GetCount() - 1));
    }

    // Gives the edited record the stored body equal to its working copy, or the copy itself,
    // which then holds its hash in the store: a different body stored under the hash is
    // replaced there and stays with the records that use it.
    void Commit(tRecord& edited) {
        const std::uint32_t hash = m_working->GetHash();
        std::shared_ptr<Body>& stored = m_interned[hash];
        if (stored && IsIdentical(*stored, *m_working)) {
            edited.SetBody(stored);
        } else {
            stored = m_working;
            edited.SetBody(m_working);
        }
        // The committed copy is kept aside, not reused, so that an object of it that a caller
        // still writes to changes no other record's style.
        m_retired = m_working;
        m_retired_hash = OwnContentHash(*m_retired);
        m_working = std::make_shared<Body>(m_owner_interface);
    }

    void CheckRetired() const {
        if (m_retired && OwnContentHash(*m_retired) != m_retired_hash) {
            RaiseLayoutAssert("stored style unchanged", 212,
                              "Layout/FlowDocument/impl/FrugalStyleManagerImpl", "BeginEdit");
        }
    }

    FrugalStyleManager* m_owner;
    iStyleManager* m_owner_interface;
    StyleHandle::Kind m_kind;
    InternedBodies m_interned;
    // The body of every new record until its first edit.
    std::shared_ptr<Body> m_empty;
    std::shared_ptr<Body> m_retired;
    std::shared_ptr<Body> m_previous;
    std::uint32_t m_retired_hash = 0;
    SpecificSlabAllocator<tRecord> m_records;
    FlexVector<tRecord*> m_ids;
    tRecord* m_edited = nullptr;
    std::shared_ptr<Body> m_working;
};

}  // namespace Layout
}  // namespace qel
