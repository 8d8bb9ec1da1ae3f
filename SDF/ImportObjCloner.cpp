#include "SDF/ImportObjCloner.h"

#include <memory>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "Filters/Filter.h"
#include "SDF/Array.h"
#include "SDF/ContainerPlacement.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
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

bool BelongsTo(const Obj& obj, const DocImpl& doc) {
    return obj.GetDoc() != nullptr && obj.GetDoc() == doc.GetHandle();
}

// The stream dictionary entry "Type" /ObjStm of a stream that is not a usable object stream
// (it lacks "N" or "First") is not copied: the copy is an ordinary stream.
bool IsBrokenObjStmType(const Obj& stream, const Name& key, Obj& value) {
    if (std::string(key.GetName()) != "Type") {
        return false;
    }
    const Obj* type = value.IsIndirect() && value.IsFree() ? nullptr : value.GetDirectObj(true);
    if (type == nullptr || !type->IsName() || std::string(type->GetName()) != "ObjStm") {
        return false;
    }
    return !stream.HasKey(StringRef("N")) || !stream.HasKey(StringRef("First"));
}

}  // namespace

bool ImportObjClonerSet::IsSkipped(const Obj*, const Obj* obj) const {
    return mp_skip_set != nullptr && mp_skip_set->count(obj) != 0;
}

bool ImportObjClonerMap::IsSkipped(const Obj* parent, const Obj* obj) const {
    if (mp_skip_map != nullptr && parent != nullptr) {
        const auto skipped_from = [&](const Obj* container) {
            const ObjSkipMap::const_iterator pos = mp_skip_map->find(container);
            return pos != mp_skip_map->end() && pos->second.count(obj) != 0;
        };
        if (skipped_from(parent)) {
            return true;
        }
        const Indirect* holder = parent->IsIndirect() ? nullptr : parent->GetIndirectObj();
        if (holder != nullptr && holder->GetDirectObj(false) == parent && skipped_from(holder)) {
            return true;
        }
    }
    return mp_skip_set != nullptr && mp_skip_set->count(obj) != 0;
}

Indirect* ImportObjClonerBase::GetImportedObj(const Obj* src) const {
    if (src == nullptr || !src->IsIndirect()) {
        return nullptr;
    }
    const auto pos = m_copied.find(src->GetObjNum());
    return pos != m_copied.end() ? pos->second : nullptr;
}

Obj* ImportObjClonerBase::Import(const Obj* parent, Obj* obj) {
    try {
        return ImportChild(parent, obj, 0);
    } catch (...) {
        AbandonPending();
        throw;
    }
}

Obj* ImportObjClonerBase::ImportChild(const Obj* parent, Obj* obj, std::int32_t depth) {
    if (IsSkipped(parent, obj)) {
        if (!BelongsTo(*obj, *m_target)) {
            return nullptr;
        }
        // A direct object has one container: the copy gets its own clone.
        return obj->IsIndirect() ? obj : obj->Clone();
    }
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
        for (std::uint32_t i = 0; i < obj->Size(); ++i) {
            UnplacedObj element(ImportChild(obj, obj->GetAt(i), depth + 1));
            if (element != nullptr) {
                copy->PushBack(element.get());
                element.release();
            }
        }
        return copy.release();
    }
    if (obj->IsDict()) {
        auto copy = std::make_unique<Dict>();
        for (DictIterator pos = obj->DictBegin(); pos.HasNext(); pos.Next()) {
            UnplacedObj value(ImportChild(obj, pos.Value(), depth + 1));
            if (value != nullptr) {
                copy->Put(*pos.Key(), value.get());
                value.release();
            }
        }
        return copy.release();
    }
    return obj->Clone();
}

Obj* ImportObjClonerBase::ImportStreamValue(Obj& stream, std::int32_t depth) {
    const Indirect* holder = stream.GetIndirectObj();
    Indirect* copy = holder != nullptr ? GetImportedObj(holder) : nullptr;
    Obj* target_stream = copy != nullptr ? copy->GetDirectObj(false) : nullptr;
    if (target_stream == nullptr || !target_stream->IsStream()) {
        throw Common::FormatException("copy && copy->IsStream()", 262, kFile, "Import",
                                      "A direct stream cannot be imported");
    }
    for (DictIterator pos = stream.DictBegin(); pos.HasNext(); pos.Next()) {
        const Name& key = *pos.Key();
        if (std::string(key.GetName()) == "Length" ||
            IsBrokenObjStmType(stream, key, *pos.Value())) {
            continue;
        }
        UnplacedObj value(ImportChild(&stream, pos.Value(), depth + 1));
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
    if (src.IsFree()) {
        copy = AddSharedNullObj(*m_target);
    } else {
        Obj* value = src.GetDirectObj(true);
        if (value->IsStream()) {
            try {
                std::unique_ptr<Filters::Filter> raw = value->GetRawStream(true);
                copy = m_target->GetHandle()->CreateIndirectStream(*raw)->GetIndirectObj();
                PushPending(*copy);
            } catch (const Common::Exception& e) {
                Common::ReportWarning("false", 300, kFile, "Import", e.GetFullText().c_str());
                copy = AddSharedNullObj(*m_target);
            }
        } else {
            copy = m_target->AddObj(nullptr);
            PushPending(*copy);
        }
    }
    Record(src, copy);
    return copy;
}

void ImportObjClonerBase::Record(Indirect& src, Indirect* copy) {
    m_copied[src.GetObjNum()] = copy;
    m_origin[copy] = &src;
}

void ImportObjClonerBase::PushPending(Indirect& copy) {
    copy.SetOffset(m_pending_head);
    m_pending_head = copy.GetObjNum();
}

void ImportObjClonerBase::DrainPending() {
    while (m_pending_head != 0) {
        Indirect* copy = m_target->GetObj(m_pending_head);
        m_pending_head = static_cast<std::uint32_t>(copy->GetOffset());
        copy->SetOffset(0);
        try {
            const auto origin = m_origin.find(copy);
            if (origin == m_origin.end()) {
                throw Common::FormatException("itr != m_origin.end()", 330, kFile, "DrainPending",
                                              "A pending object has no source");
            }
            Obj* result = ImportChild(nullptr, origin->second->GetDirectObj(true), 0);
            if (result != nullptr && result != copy->GetDirectObj(false)) {
                m_target->DetachEntryValue(*copy);
                m_target->AssocObjWithEntry(*copy, result);
            }
        } catch (...) {
            AbandonPending();
            throw;
        }
    }
}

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
        target.emplace(cloner.GetImportedObj(pair.first), cloner.GetImportedObj(pair.second));
    }
}

std::vector<Obj*> DocImpl::ImportObjHelper(const std::vector<Obj*>& list,
                                           ImportObjClonerBase& cloner, const SDFDoc* src_doc) {
    std::vector<Obj*> result;
    result.reserve(list.size());
    for (Obj* element : list) {
        if (element == nullptr) {
            throw Common::FormatException("*itr != NULL", 372, kFile, "ImportObjHelper",
                                          "A NULL pointer encountered in the object import list");
        }
        if (src_doc != element->GetDoc()) {
            throw Common::FormatException(
                "src_doc == (*itr)->GetDoc()", 377, kFile, "ImportObjHelper",
                "All import objects must belong to the same source document");
        }
        Obj* value = element->GetDirectObj(true);
        Obj* copy = nullptr;
        if (!value->IsContainer()) {
            copy = AddObj(value->Clone());
        } else if (value->IsStream()) {
            copy = cloner.Import(nullptr, value->GetIndirectObj());
        } else if (element->IsIndirect()) {
            copy = cloner.Import(nullptr, element);
        } else {
            copy = cloner.Import(nullptr, value);
            if (copy != nullptr) {
                UnplacedObj placed(copy);
                copy = AddObj(copy);
                placed.release();
            }
        }
        if (copy == nullptr) {
            throw Common::FormatException("copy_root_obj", 398, kFile, "ImportObjHelper",
                                          "Obj is in both Import list and Skip list - cannot "
                                          "proceed.");
        }
        cloner.DrainPending();
        result.push_back(copy);
    }
    return result;
}

std::vector<Obj*> DocImpl::ImportObjs(const std::vector<Obj*>& list, const ObjSet* skip_set) {
    if (list.empty()) {
        return {};
    }
    if (list.back() == nullptr) {
        throw Common::FormatException("obj_list.back() != NULL", 418, kFile, "ImportObjs",
                                      "A NULL pointer encountered in the object import list");
    }
    const SDFDoc* src_doc = list.back()->GetDoc();
    if (src_doc == nullptr) {
        throw Common::FormatException("src_doc != NULL", 423, kFile, "ImportObjs",
                                      "An import object does not belong to a document");
    }
    ImportObjClonerSet cloner(this, skip_set);
    return ImportObjHelper(list, cloner, src_doc);
}

Indirect* DocImpl::ImportObj(Obj* obj, bool deep_copy) {
    if (obj == nullptr) {
        throw Common::FormatException("obj != NULL", 433, kFile, "ImportObj",
                                      "A NULL pointer can't be imported");
    }
    Obj* value = obj->GetDirectObj(true);
    if (obj->GetDoc() == nullptr || !value->IsContainer()) {
        return AddObj(value->Clone());
    }
    if (!deep_copy) {
        if (!value->IsStream()) {
            UnplacedObj copy(CopyWithoutReferences(*value));
            Indirect* added = AddObj(copy.get());
            copy.release();
            return added;
        }
        std::unique_ptr<Filters::Filter> raw = value->GetRawStream(true);
        Obj* stream = GetHandle()->CreateIndirectStream(*raw);
        UnplacedObj dict(CopyWithoutReferences(*value));
        for (DictIterator pos = dict->DictBegin(); pos.HasNext(); pos.Next()) {
            if (std::string(pos.Key()->GetName()) != "Length") {
                stream->PutCopy(pos.Key()->GetName(), *pos.Value());
            }
        }
        return stream->GetIndirectObj();
    }
    ImportObjClonerSet cloner(this);
    Obj* copy = nullptr;
    if (value->IsStream()) {
        copy = cloner.Import(nullptr, value->GetIndirectObj());
    } else if (obj->IsIndirect()) {
        copy = cloner.Import(nullptr, obj);
    } else {
        UnplacedObj direct(cloner.Import(nullptr, value));
        copy = AddObj(direct.get());
        direct.release();
    }
    cloner.DrainPending();
    return copy->GetIndirectObj();
}

Indirect* SDFDoc::ImportObj(Obj* obj, bool deep_copy) {
    return m_impl->ImportObj(obj, deep_copy);
}

}  // namespace SDF
}  // namespace qel
