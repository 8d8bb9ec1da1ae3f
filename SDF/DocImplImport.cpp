// Copying objects of another document into this one with the import cloners.
#include <memory>
#include <vector>

#include "Common/Exception.h"
#include "Filters/Filter.h"
#include "SDF/ContainerPlacement.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/ImportObjCloner.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace SDF {

namespace {

constexpr const char* kFile = "SDF/SDFDocImplImportObj";

}  // namespace

// Does nothing for a null source or for this document itself. The lock check comes first, so a
// locked source is refused before its images are touched.
void DocImpl::PrepareSourceForImport(const SDFDoc* src_doc) {
    // Images the source made in the library's private PNG form are re-encoded there before a
    // save; a copy would carry that filter into another document, which knows nothing of it.
    if (src_doc != nullptr && src_doc != GetHandle()) {
        // A locked document's strings and streams are encrypted bytes, which no copy can use.
        src_doc->GetImpl()->RefuseLocked("ImportObjs", "copying from it");
        // This works on the source document itself, so copying from a document can change it even
        // though it is passed as const.
        src_doc->GetImpl()->EncodePNGCompressImages();
    }
}

// The result has one entry per list element, in the same order. Elements are checked only when
// their turn comes: with a null at index 2, the copies of elements 0 and 1 are already in the
// table when the exception is raised.
std::vector<Obj*> DocImpl::ImportObjHelper(const std::vector<Obj*>& list,
                                           ImportObjClonerBase& cloner, const SDFDoc* src_doc) {
    PrepareSourceForImport(src_doc);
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
        // The kind of copy depends on the value, while the element may be a reference to it, so
        // both are kept at hand.
        Obj* value = element->GetDirectObj(true);
        Obj* copy = nullptr;
        // A plain value holds no references to follow, so a clone is enough and the cloner is not
        // involved.
        if (!value->IsContainer()) {
            copy = AddObj(value->Clone());
        } else if (value->IsStream()) {
            // A stream is imported through its indirect object, whichever of the two the list
            // named.
            copy = cloner.Import(nullptr, value->GetIndirectObj());
        } else if (element->IsIndirect()) {
            copy = cloner.Import(nullptr, element);
        } else {
            copy = cloner.Import(nullptr, value);
            if (copy != nullptr) {
                // Holds the copy until the table has taken it; the hold is given up only after
                // AddObj has returned, so a failure in between does not lose the object.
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
        // Finishes what this element left pending before the next one starts.
        cloner.DrainPending();
        result.push_back(copy);
    }
    return result;
}

std::vector<Obj*> DocImpl::ImportObjs(const std::vector<Obj*>& list, const ObjSet* skip_set) {
    // Has to come before the look at the last element, since back() on an empty vector is
    // undefined.
    if (list.empty()) {
        return {};
    }
    if (list.back() == nullptr) {
        throw Common::FormatException("obj_list.back() != NULL", 418, kFile, "ImportObjs",
                                      "A NULL pointer encountered in the object import list");
    }
    // The last element decides the source document; ImportObjHelper then holds every element to
    // it.
    const SDFDoc* src_doc = list.back()->GetDoc();
    if (src_doc == nullptr) {
        throw Common::FormatException("src_doc != NULL", 423, kFile, "ImportObjs",
                                      "An import object does not belong to a document");
    }
    ImportObjClonerSet cloner(this, skip_set);
    return ImportObjHelper(list, cloner, src_doc);
}

// Adds a copy of one object and returns its new entry. A deep copy goes through the cloner; a
// shallow one keeps the direct content and puts null where the source had references.
Indirect* DocImpl::ImportObj(Obj* obj, bool deep_copy) {
    if (obj == nullptr) {
        throw Common::FormatException("obj != NULL", 433, kFile, "ImportObj",
                                      "A NULL pointer can't be imported");
    }
    Obj* value = obj->GetDirectObj(true);
    // An object outside any document is cloned as it is, containers included, because there is no
    // source document to import from.
    if (obj->GetDoc() == nullptr || !value->IsContainer()) {
        return AddObj(value->Clone());
    }
    PrepareSourceForImport(obj->GetDoc());
    if (!deep_copy) {
        if (!value->IsStream()) {
            UnplacedObj copy(CopyWithoutReferences(*value));
            Indirect* added = AddObj(copy.get());
            copy.release();
            return added;
        }
        // The raw bytes are taken still encoded, which fits because the "Filter" entries are
        // copied along with the other keys below.
        std::unique_ptr<Filters::Filter> raw = value->GetRawStream(true);
        Obj* stream = GetHandle()->CreateIndirectStream(*raw);
        // The shape copy of a stream is only its dictionary, which is why the data is carried over
        // separately.
        UnplacedObj dict(CopyWithoutReferences(*value));
        for (DictIterator pos = dict->DictBegin(); pos.HasNext(); pos.Next()) {
            // The new stream keeps its own "Length". The source's may be a reference, as in
            // /Length 12 0 R, which the shape copy has turned into null.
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
        // A direct container has no entry of its own, so its copy is held here until AddObj has
        // given it one.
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
