/*
 * Copies an object graph into a target document, keeping one copy per indirect source object.
 * Reaching an indirect object only creates and records its target entry; direct arrays and
 * dictionaries are copied recursively at once. Entries still to be filled wait in a list linked
 * through their own offset fields, with m_pending_head as its head. DrainPending must therefore
 * run after Import before the copies are complete, and it also fills the entries queued while it
 * works. A failure in either call unlinks what is still waiting.
 */
#include "SDF/ImportObjCloner.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "Filters/Filter.h"
#include "SDF/Array.h"
#include "SDF/ContainerPlacement.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/FileStream.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Null.h"
#include "SDF/Parser.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace SDF {
namespace {

constexpr const char* kFile = "SDF/SDFDocImplImportObj";

// A new indirect object whose value is the shared null (stored as it is: the shared null keeps
// its own owner).
Indirect* AddSharedNullObj(DocImpl& doc) {
    Indirect* added = doc.AddObj(nullptr);
    doc.SetEntryValue(*added, doc.GetSharedNull());
    return added;
}

// A new indirect stream of `target` whose raw data are those of `stream`, read where they lie
// (FileStream::ShareRawData) instead of copied, with "Length" as a copy would have it; none
// when they cannot be shared, and then the caller copies them.
Indirect* ShareStreamData(DocImpl& target, const Obj& stream) {
    const auto* file_stream = dynamic_cast<const FileStream*>(&stream);
    std::uint64_t data_offset = 0;
    std::uint64_t length = 0;
    std::shared_ptr<Filters::Filter> input =
        file_stream != nullptr ? file_stream->ShareRawData(data_offset, length) : nullptr;
    if (input == nullptr) {
        return nullptr;
    }
    auto dict = std::make_unique<Dict>(stream.Size());
    auto copy = std::make_unique<FileStream>(dict.get(), data_offset, 0, 0);
    // The dictionary is released only once the constructor has returned and the stream has taken
    // it over; a throw before that still frees it here.
    dict.release();
    copy->SetSharedData(std::move(input), data_offset);
    Indirect* indirect = target.AddObj(copy.get());
    FileStream* placed = copy.release();
    indirect->SetDirty(true, nullptr);
    // Set here because ImportStreamValue leaves out the source's Length when it fills this
    // dictionary later.
    placed->PutNumberForKeyId(e_Length, static_cast<double>(length));
    return indirect;
}

bool BelongsTo(const Obj& obj, const DocImpl& doc) {
    return obj.GetDoc() != nullptr && obj.GetDoc() == doc.GetHandle();
}

// The stream dictionary entry "Type" /ObjStm of a stream that is not a usable object stream
// (it lacks "N" or "First") is not copied: the copy is an ordinary stream.
bool IsBrokenObjStmType(const Obj& stream, const Name& key, Obj& value) {
    if (std::strcmp(key.GetName(), "Type") != 0) {
        return false;
    }
    // A free entry has no value to resolve, so it is treated as no type and the entry is copied
    // like any other.
    const Obj* type = value.IsIndirect() && value.IsFree() ? nullptr : value.GetDirectObj(true);
    if (type == nullptr || !type->IsName() || std::strcmp(type->GetName(), "ObjStm") != 0) {
        return false;
    }
    return !stream.HasKey(StringRef("N")) || !stream.HasKey(StringRef("First"));
}

}  // namespace

bool ObjSkipSets::Contains(const Obj* obj) const {
    for (const ObjSet* set : sets) {
        if (set != nullptr && !set->empty() && set->count(obj) != 0) {
            return true;
        }
    }
    return false;
}

bool ImportObjClonerBase::IsSkipped(const Obj* parent, const Obj* obj) const {
    return SkipSetsOf(parent).Contains(obj);
}

ObjSkipSets ImportObjClonerSet::SkipSetsOf(const Obj*) const {
    ObjSkipSets skips;
    skips.sets[0] = mp_skip_set;
    return skips;
}

// Slot 0 holds the general set, slot 1 the set listed for the container itself, slot 2 the one
// listed for the indirect object whose value it is. The result points into the maps instead of
// copying them, so they must not change while it is in use.
ObjSkipSets ImportObjClonerMap::SkipSetsOf(const Obj* parent) const {
    ObjSkipSets skips;
    skips.sets[0] = mp_skip_set;
    if (mp_skip_map == nullptr || parent == nullptr) {
        return skips;
    }
    const ObjSkipMap::const_iterator own = mp_skip_map->find(parent);
    if (own != mp_skip_map->end()) {
        skips.sets[1] = &own->second;
    }
    // The holder's own value is asked last: it takes the loading lock.
    const Indirect* holder = parent->IsIndirect() ? nullptr : parent->GetIndirectObj();
    // The final comparison limits this to a container that is the holder's own value; one nested
    // deeper does not inherit the holder's set.
    if (holder != nullptr) {
        const ObjSkipMap::const_iterator held = mp_skip_map->find(holder);
        if (held != mp_skip_map->end() && holder->GetDirectObj(false) == parent) {
            skips.sets[2] = &held->second;
        }
    }
    return skips;
}

// The object number alone is the key, so one cloner can serve only one source document: equal
// numbers from two documents would share a copy.
Indirect* ImportObjClonerBase::GetImportedObj(const Obj* src) const {
    if (src == nullptr || !src->IsIndirect()) {
        return nullptr;
    }
    const std::uint32_t number = src->GetObjNum();
    return number < m_copied.size() ? m_copied[number] : nullptr;
}

Obj* ImportObjClonerBase::Import(const Obj* parent, Obj* obj) {
    // The copies are the target's objects.
    const ObjectMemory::Scope memory(m_target->GetObjectMemory());
    try {
        return ImportChild(SkipSetsOf(parent), obj, 0);
    } catch (...) {
        // Waiting entries still carry object numbers in their offset fields, which must not remain
        // there after the failure.
        AbandonPending();
        throw;
    }
}

// The skip test comes first, so a skipped object never gets an entry in the target. A null result
// tells the calling container to leave the entry out.
Obj* ImportObjClonerBase::ImportChild(const ObjSkipSets& skips, Obj* obj, std::int32_t depth) {
    if (skips.Contains(obj)) {
        if (!BelongsTo(*obj, *m_target)) {
            return nullptr;
        }
        // A direct object has one container: the copy gets its own clone.
        return obj->IsIndirect() ? obj : obj->Clone();
    }
    // The depth is not passed on: it counts direct nesting only, and a long chain of references
    // uses no stack because each object is filled from the list.
    if (obj->IsIndirect()) {
        return ImportIndirect(*obj->GetIndirectObj());
    }
    return ImportDirect(obj, depth);
}

Obj* ImportObjClonerBase::ImportDirect(Obj* obj, std::int32_t depth) {
    if (depth >= gl_max_levels) {
        throw Common::FormatException("depth < max_levels", 226, kFile, "Import",
                                      "Exceeds maximum nesting level");
    }
    if (obj->IsStream()) {
        return ImportStreamValue(*obj, depth);
    }
    if (obj->IsArray()) {
        auto copy = std::make_unique<Array>(obj->Size());
        // The sets are fetched once per container, not per element, as finding them can take the
        // loading lock.
        const ObjSkipSets skips = SkipSetsOf(obj);
        for (std::uint32_t i = 0; i < obj->Size(); ++i) {
            UnplacedObj element(ImportChild(skips, obj->GetAt(i), depth + 1));
            // Skipped elements leave no gap: [A B C] without B becomes [A C], so later indexes
            // shift. The holder gives up an element only after PushBack has succeeded.
            if (element != nullptr) {
                copy->PushBack(element.get());
                element.release();
            }
        }
        return copy.release();
    }
    if (obj->IsDict()) {
        auto copy = std::make_unique<Dict>(obj->Size());
        const ObjSkipSets skips = SkipSetsOf(obj);
        for (DictIterator pos = obj->DictBegin(); pos.HasNext(); pos.Next()) {
            UnplacedObj value(ImportChild(skips, pos.Value(), depth + 1));
            if (value != nullptr) {
                copy->Put(*pos.Key(), value.get());
                value.release();
            }
        }
        return copy.release();
    }
    return obj->Clone();
}

// The target stream already exists with its data, made by ImportIndirect, so only the dictionary
// entries are added. It returns that same stream, which DrainPending recognises as already in
// place.
Obj* ImportObjClonerBase::ImportStreamValue(Obj& stream, std::int32_t depth) {
    const Indirect* holder = stream.GetIndirectObj();
    Indirect* copy = holder != nullptr ? GetImportedObj(holder) : nullptr;
    Obj* target_stream = copy != nullptr ? copy->GetDirectObj(false) : nullptr;
    if (target_stream == nullptr || !target_stream->IsStream()) {
        throw Common::FormatException("copy && copy->IsStream()", 262, kFile, "Import",
                                      "A direct stream cannot be imported");
    }
    const ObjSkipSets skips = SkipSetsOf(&stream);
    for (DictIterator pos = stream.DictBegin(); pos.HasNext(); pos.Next()) {
        const Name& key = *pos.Key();
        // The copy's Length was set when its data were, and the source's value could describe
        // bytes stored differently, for example encrypted ones.
        if (std::strcmp(key.GetName(), "Length") == 0 ||
            IsBrokenObjStmType(stream, key, *pos.Value())) {
            continue;
        }
        UnplacedObj value(ImportChild(skips, pos.Value(), depth + 1));
        if (value != nullptr) {
            target_stream->Put(key, value.get());
            value.release();
        }
    }
    return target_stream;
}

Obj* ImportObjClonerBase::ImportIndirect(Indirect& src) {
    if (Indirect* done = GetImportedObj(&src)) {
        return done;
    }
    Indirect* copy = nullptr;
    // A reference to a free object still gets a target, a null object, which has nothing to fill
    // and is not queued.
    if (src.IsFree()) {
        copy = AddSharedNullObj(*m_target);
    } else {
        Obj* value = src.GetDirectObj(true);
        // A stream's data are attached now, because ImportStreamValue later expects the entry to
        // hold a stream.
        if (value->IsStream()) {
            try {
                copy = ShareStreamData(*m_target, *value);
                if (copy == nullptr) {
                    // The bytes are decrypted but still encoded by the stream's filters, which
                    // matches the Filter entry copied later with the dictionary.
                    std::unique_ptr<Filters::Filter> raw = value->GetRawStream(true);
                    copy = m_target->GetHandle()->CreateIndirectStream(*raw)->GetIndirectObj();
                }
                PushPending(*copy);
            } catch (const Common::Exception& e) {
                // A stream whose data cannot be read becomes a null object with a warning, and the
                // import goes on.
                Common::ReportWarning("false", 300, kFile, "Import", e.GetFullText().c_str());
                copy = AddSharedNullObj(*m_target);
            }
        } else {
            copy = m_target->AddObj(nullptr);
            PushPending(*copy);
        }
    }
    // Recorded before any content is copied, which is what ends cycles: if A refers to B and B
    // back to A, the second visit to A finds its entry.
    Record(src, copy);
    return copy;
}

namespace {

// Puts `value` at `number` of `table`, which grows as far as it needs to.
void PutAt(std::vector<Indirect*>& table, std::uint32_t number, Indirect* value) {
    // Putting number 7 into a table of 3 grows it to 8 slots, with 3 to 6 left null for objects
    // not copied.
    if (number >= table.size()) {
        table.resize(static_cast<std::size_t>(number) + 1, nullptr);
    }
    table[number] = value;
}

}  // namespace

// The first table, by source number, finds existing copies; the second, by target number, leads
// DrainPending from a waiting entry back to its source.
void ImportObjClonerBase::Record(Indirect& src, Indirect* copy) {
    PutAt(m_copied, src.GetObjNum(), copy);
    PutAt(m_origin, copy->GetObjNum(), &src);
}

// The newest entry comes out first: pushing 12 and then 15 onto an empty list gives 12 the offset
// 0, 15 the offset 12, and head 15. Number 0 marks the end.
void ImportObjClonerBase::PushPending(Indirect& copy) {
    copy.SetOffset(m_pending_head);
    m_pending_head = copy.GetObjNum();
}

void ImportObjClonerBase::DrainPending() {
    const ObjectMemory::Scope memory(m_target->GetObjectMemory());
    while (m_pending_head != 0) {
        Indirect* copy = m_target->GetObj(m_pending_head);
        // The entry is unlinked before its content is imported, since that import can push new
        // entries onto the head.
        m_pending_head = static_cast<std::uint32_t>(copy->GetOffset());
        copy->SetOffset(0);
        try {
            const std::uint32_t number = copy->GetObjNum();
            Indirect* origin = number < m_origin.size() ? m_origin[number] : nullptr;
            if (origin == nullptr) {
                throw Common::FormatException("itr != m_origin.end()", 330, kFile, "DrainPending",
                                              "A pending object has no source");
            }
            Obj* result = ImportChild(SkipSetsOf(nullptr), origin->GetDirectObj(true), 0);
            // A stream comes back as the value the entry already has, and must not be detached and
            // placed again.
            if (result != nullptr && result != copy->GetDirectObj(false)) {
                m_target->DetachEntryValue(*copy);
                m_target->AssocObjWithEntry(*copy, result);
            }
            // Only now is the source value no longer needed for this copy.
            ReleaseSource(*origin);
        } catch (...) {
            AbandonPending();
            throw;
        }
    }
}

// Both pointers are borrowed and must outlive the draining. The flags are indexed by source object
// number; a null source turns releasing off.
void ImportObjClonerBase::SetSourceRelease(DocImpl* source, const std::vector<bool>* kept) {
    mp_release_source = source;
    mp_release_kept = kept;
}

void ImportObjClonerBase::ReleaseSource(Indirect& src) const {
    // Nothing is unloaded from the target itself, from a document other than the named one, or
    // from one without a parser.
    if (mp_release_source == nullptr || src.GetDocImpl() != mp_release_source ||
        mp_release_source == m_target || mp_release_source->GetObjParser() == nullptr) {
        return;
    }
    const std::uint32_t number = src.GetObjNum();
    // A number beyond the end of the flags counts as not kept.
    const bool kept = mp_release_kept != nullptr && number < mp_release_kept->size() &&
                      (*mp_release_kept)[number];
    if (!kept) {
        src.Unload();
    }
}

// The entries themselves stay in the target and in the tables; only their links are cleared.
void ImportObjClonerBase::AbandonPending() {
    while (m_pending_head != 0) {
        Indirect* copy = m_target->GetObj(m_pending_head);
        m_pending_head = static_cast<std::uint32_t>(copy->GetOffset());
        copy->SetOffset(0);
    }
}

void RemapObjPairs(const ObjPairMap& source, const ImportObjClonerBase& cloner,
                   ObjPairMap& target) {
    for (const ObjPairMap::value_type& pair : source) {
        // Objects without a copy map to null, so several such keys fall together and the first one
        // inserted keeps its value.
        target.emplace(cloner.GetImportedObj(pair.first), cloner.GetImportedObj(pair.second));
    }
}

}  // namespace SDF
}  // namespace qel
