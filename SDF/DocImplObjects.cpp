// The object table of the document implementation: look-up, adding, swapping and binding
// entries, loading them, visiting them all, and copies of an object's shape without its
// references.
#include "SDF/Private/DocImpl.h"

#include <cstdint>
#include <memory>

#include "Common/Exception.h"
#include "SDF/Array.h"
#include "SDF/ContainerPlacement.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/Null.h"
#include "SDF/ObjVisitor.h"
#include "SDF/Parser.h"
#include "SDF/Private/CompressedSnapshotList.h"
#include "SDF/Private/LoadingLock.h"
#include "SDF/Private/ObjParser.h"

namespace qel {
namespace SDF {

namespace {

constexpr const char* kFile = "SDF/SDFDocImpl";

}  // namespace

// Never returns null: a number without an entry gives the shared null entry, and only an empty
// table raises. Far entries are asked first, so they win over the table for the same number.
Indirect* DocImpl::GetObj(std::uint32_t obj_num) {
    if (!m_far_entries.empty()) {
        const auto far = m_far_entries.find(obj_num);
        // The slot may exist without an entry, since GetRebuildSlot creates it empty.
        if (far != m_far_entries.end() && far->second != nullptr) {
            return far->second;
        }
    }
    if (obj_num < m_xref.GetSize() && m_xref.GetEntry(obj_num) != nullptr) {
        return m_xref.GetEntry(obj_num);
    }
    if (m_xref.IsEmpty()) {
        throw Common::FormatException("!m_xref.empty()", 76, kFile, "GetObj", "Corrupt PDF");
    }
    return &m_shared_null_entry;
}

// Begins a rebuild with both side maps empty. Numbers up to and including the reach go into the
// table, larger ones into the far map.
void DocImpl::StartFarEntries(std::uint32_t reach) {
    m_far_entries.clear();
    m_stored_numbers.clear();
    m_rebuild_reach = reach;
}

// The placed number is stored with the original one so that GetStoredNumber can tell whether the
// entry still stands where it was put.
void DocImpl::KeepStoredNumber(const Indirect& entry, std::uint32_t placed_num,
                               std::uint32_t obj_num, std::uint16_t gen_num) {
    m_stored_numbers[&entry] = {placed_num, obj_num, gen_num};
}

// Gives the number and generation an entry had in the file. For an entry stored as 7 but placed at
// 900 this is 7 as long as its number is 900; once it is renumbered to 12, the record no longer
// applies and 12 is returned with the entry's own generation.
std::pair<std::uint32_t, std::uint16_t> DocImpl::GetStoredNumber(const Indirect& entry) const {
    if (!m_stored_numbers.empty()) {
        const auto stored = m_stored_numbers.find(&entry);
        if (stored != m_stored_numbers.end() && stored->second.placed_num == entry.GetObjNum()) {
            return {stored->second.obj_num, stored->second.gen_num};
        }
    }
    return {entry.GetObjNum(), entry.GetGenNum()};
}

Indirect** DocImpl::GetRebuildSlot(std::uint32_t obj_num) {
    // A PDF file numbers its objects below 2^23.
    if (obj_num >= XRefTable::kMaxSize) {
        return nullptr;
    }
    // With a reach of 1000, number 1000 grows the table to 1001 slots, while number 5000000 takes
    // a single place in the map instead of millions of empty slots.
    if (obj_num > m_rebuild_reach) {
        return &m_far_entries[obj_num];
    }
    if (obj_num >= m_xref.GetSize()) {
        m_xref.Resize(obj_num + 1);
    }
    return m_xref.GetEntrySlot(obj_num);
}

// Returns the existing entry when the object already belongs to this document, so adding it twice
// does not make two numbers. A null object yields a new entry with no value bound.
Indirect* DocImpl::AddObj(Obj* obj) {
    const ObjectMemory::Scope memory(GetObjectMemory());
    m_xref.FlushPending();
    // The shared null is exempt from the ownership checks because it belongs to an entry of its
    // own and may still be given to others.
    if (obj != nullptr && obj != m_shared_null.get()) {
        Indirect* owner = obj->GetIndirectObj();
        const DocImpl* doc = owner != nullptr ? owner->GetDocImpl() : nullptr;
        if (doc == this) {
            return owner;
        }
        // The second test catches an object that belongs to a document although no owning entry
        // leads to one.
        if (doc != nullptr || obj->GetDoc() != nullptr) {
            throw Common::FormatException("is_doc_null || d == NULL", 94, kFile, "AddObj",
                                          "The object belongs to a different document");
        }
    }
    // A new object always takes a new number after the last entry, never a free one: the
    // document may still refer to a free number (a damaged file, an update that deleted an
    // object), and those references must keep reading as null instead of turning into
    // references to the new object. The entry goes into the table before it takes the value, so
    // that a failed append leaves the value as it was.
    auto entry =
        std::make_unique<Indirect>(this, nullptr, 0, m_xref.GetSize(), 0, Indirect::e_in_use);
    // The smart pointer keeps the entry until the append has succeeded and lets go of it only
    // then.
    m_xref.Append(entry.get());
    Indirect* added = entry.release();
    if (obj != nullptr) {
        AssocObjWithEntry(*added, obj);
    }
    added->SetDirty(true, nullptr);
    return added;
}

// Exchanges what two numbers stand for; the entries stay in their slots, so existing references to
// either number now reach the other content.
void DocImpl::Swap(std::uint32_t first, std::uint32_t second) {
    Indirect* one = GetObj(first);
    Indirect* other = GetObj(second);
    if (one == &m_shared_null_entry || other == &m_shared_null_entry || one->IsFree() ||
        other->IsFree()) {
        throw Common::FormatException(
            "ind1 && ind2 && ind1->IsIndirect() && ind2->IsIndirect() && !ind1->IsFree() && "
            "!ind2->IsFree()",
            146, kFile, "Swap", "Swap operation failed.");
    }
    if (one == other) {
        return;
    }
    // AssocObjWithEntry and DetachEntryValue take the same mutex again below, so it must allow
    // repeated locking by one thread.
    const LoadingLock lock(m_loading_mutex);
    // False means the value is not loaded for this. A value not yet read is null here, and its
    // place in the file is swapped in its stead.
    Obj* one_value = one->GetDirectObj(false);
    Obj* other_value = other->GetDirectObj(false);
    const Indirect::State one_state = one->GetState();
    const Indirect::State other_state = other->GetState();
    const std::uint64_t one_offset = one->GetOffset();
    const std::uint64_t other_offset = other->GetOffset();
    // The generation field of a compressed entry is its index in the object stream: it is
    // part of the place the value is read from and moves with it.
    const bool move_generations =
        one_state == Indirect::e_compressed || other_state == Indirect::e_compressed;
    const std::uint16_t one_gen = one->GetGenField();
    const std::uint16_t other_gen = other->GetGenField();
    // Both entries let go before either takes a new value, so no value hangs on two entries at
    // once.
    DetachEntryValue(*one);
    DetachEntryValue(*other);
    // With object 5 unread at offset 1200 and object 9 loaded, 5 gets the loaded value bound to
    // it, and 9 gets state and offset 1200, from which it is read later.
    const auto take = [&](Indirect& entry, Obj* value, Indirect::State state, std::uint64_t offset,
                          std::uint16_t gen) {
        if (value != nullptr) {
            AssocObjWithEntry(entry, value);
            return;
        }
        entry.SetState(state);
        entry.SetOffset(offset);
        // When neither entry is compressed, each number keeps its own generation, which references
        // to it name.
        if (move_generations) {
            entry.SetGenField(gen);
        }
    };
    take(*one, other_value, other_state, other_offset, other_gen);
    take(*other, one_value, one_state, one_offset, one_gen);
    one->SetDirty(true, nullptr);
    other->SetDirty(true, nullptr);
}

// Goes through Bind, in contrast to SetEntryValue, which only sets the pointer.
void DocImpl::AssocObjWithEntry(Indirect& entry, Obj* obj) {
    const LoadingLock lock(m_loading_mutex);
    entry.Bind(obj);
}

// Only cuts the link and deletes nothing; the caller must hold the value, as Swap does, or it is
// lost.
void DocImpl::DetachEntryValue(Indirect& entry) {
    const LoadingLock lock(m_loading_mutex);
    entry.m_ref = nullptr;
}

// Takes ownership: the value lives until the document is destroyed, so pointers to it held
// elsewhere stay usable until then.
void DocImpl::KeepRetiredValue(Obj* value) {
    if (value != nullptr) {
        const LoadingLock lock(m_loading_mutex);
        m_retired_values.push_back(value);
    }
}

// The entry's memory stays until the document's destructor deletes it, after the retired values.
void DocImpl::KeepDroppedEntry(Indirect* entry) {
    if (entry == nullptr) {
        return;
    }
    // The caches and the table see it go now, as when it is deleted.
    m_cache_invalidator.DropObject(*entry);
    m_xref.UnmarkModified(entry);
    const LoadingLock lock(m_loading_mutex);
    m_dropped_entries.push_back(entry);
}

// Sets the bare pointer, neither freeing the previous value nor binding the new one; the
// constructor uses it to give the shared null entry its value.
void DocImpl::SetEntryValue(Indirect& entry, Obj* obj) {
    const LoadingLock lock(m_loading_mutex);
    entry.m_ref = obj;
}

// Deletes the value of an entry that is about to go. The caches must forget the value while it
// still exists, so they are told before the deletion.
void DocImpl::ReleaseEntryForDeletion(Indirect& entry) {
    m_xref.UnmarkModified(&entry);
    const LoadingLock lock(m_loading_mutex);
    Obj* const value = entry.m_ref;
    // A shared value is only unlinked: the shared null, for one, is owned by the document and
    // still in use by others.
    if (value == nullptr || entry.IsSharedObj() || value == m_shared_null.get()) {
        entry.m_ref = nullptr;
        return;
    }
    {
        // The resource mutex is taken while the loading mutex is held; code needing both must keep
        // this order to avoid a deadlock.
        const std::lock_guard<std::recursive_mutex> resources(m_resource_mutex);
        RemoveCachedResource(*value);
    }
    m_cache_invalidator.DropObject(*value);
    DeleteDirectObj(value);
    entry.m_ref = nullptr;
}

// The view is null while the old list is destroyed, so whoever looks at it meanwhile finds no list
// instead of one being torn down. Passing null just removes the list.
void DocImpl::SetSnapshotList(std::unique_ptr<CompressedSnapshotList> list) {
    m_snapshot_list_view = nullptr;
    m_snapshot_list = std::move(list);
    m_snapshot_list_view = m_snapshot_list.get();
}

// Starts at 0, so the trailer's mark is cleared as well.
void DocImpl::ClearAllMarks() {
    for (std::uint32_t i = 0; i < m_xref.GetSize(); ++i) {
        if (Indirect* entry = m_xref.GetEntry(i)) {
            entry->SetMark(false);
        }
    }
}

// Starts at 1 and so leaves out the trailer. The size is read anew each round, so objects the
// visitor appends are visited too.
void DocImpl::VisitAllObjects(ObjVisitor& visitor) {
    for (std::uint32_t i = 1; i < m_xref.GetSize(); ++i) {
        Indirect* entry = m_xref.GetEntry(i);
        if (entry != nullptr && !entry->IsFree()) {
            // Called only so that the value is in place before the visitor sees the entry.
            entry->GetRefObj();
            entry->Accept(visitor);
        }
    }
}

void DocImpl::LoadObj(Indirect& entry) {
    if (entry.IsFree()) {
        throw Common::FormatException("obj.IsFree() == false", 211, kFile, "LoadObj",
                                      "Attempt to load a free object");
    }
    // There is no parser for a document without an input or with one that cannot seek, so nothing
    // can be read on demand.
    if (m_obj_parser == nullptr) {
        throw Common::FormatException("m_obj_parser.get() != NULL", 215, kFile, "LoadObj",
                                      "Document is not attached to a file");
    }
    const ObjectMemory::Scope memory(GetObjectMemory());
    m_obj_parser->GetObj(entry);
}

// A reference passed in is resolved first; only references found inside the value are replaced by
// null.
Obj* DocImpl::CopyWithoutReferences(const Obj& obj) {
    return CopyShape(*obj.GetDirectObj(true), 0);
}

Obj* DocImpl::CopyShape(const Obj& obj, std::int32_t depth) {
    // Direct containers nest by recursion here, so the limit bounds the stack.
    if (depth >= gl_max_levels) {
        throw Common::FormatException("depth < max_levels", 167, kFile, "CopyWithoutReferences",
                                      "Exceeds maximum nesting level");
    }
    // Null takes the place of a reference instead of dropping it, so array positions hold: [1 5 0
    // R 7] becomes [1 null 7].
    const auto copy_of = [&](const Obj& child) -> Obj* {
        return child.IsIndirect() ? m_shared_null.get() : CopyShape(child, depth + 1);
    };
    if (obj.IsArray()) {
        auto copy = std::make_unique<Array>(obj.Size());
        for (std::uint32_t i = 0; i < obj.Size(); ++i) {
            // Holds the element until the array has taken it, so a failing PushBack does not leave
            // it without an owner.
            UnplacedObj element(copy_of(*obj.GetAt(i)));
            copy->PushBack(element.get());
            element.release();
        }
        return copy.release();
    }
    if (obj.IsDict() || obj.IsStream()) {
        // A stream comes out as a plain dictionary without its data; ImportObj brings the bytes
        // itself.
        auto copy = std::make_unique<Dict>();
        for (DictIterator pos = obj.DictBegin(); pos.HasNext(); pos.Next()) {
            UnplacedObj value(copy_of(*pos.Value()));
            copy->Put(*pos.Key(), value.get());
            value.release();
        }
        return copy.release();
    }
    return obj.Clone();
}

}  // namespace SDF
}  // namespace qel
