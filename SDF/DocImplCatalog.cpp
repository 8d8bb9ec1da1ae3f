// The catalog of the document: the trailer's "Root", the document-level questions answered from
// it (the form's calculation order, the optional-content properties, the name dictionary), the
// recovery of a lost "Root" and the metadata stream of an encrypted document whose metadata
// stays readable.
#include <cstring>
#include <string>

#include "Common/Exception.h"
#include "SDF/Array.h"
#include "SDF/DictIterator.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/SDFDoc.h"
#include "SDF/SecurityHandler.h"

namespace qel {
namespace SDF {

namespace {

constexpr const char* kFile = "SDF/SDFDocImpl";

// Both signs are required: a "Type" of "Catalog" alone does not suffice without a "Pages"
// dictionary.
bool IsCatalog(Obj& obj) {
    if (!obj.IsDict()) {
        return false;
    }
    Obj* type = obj.FindObj(Name(e_Type));
    return type != nullptr && type->IsName() && std::strcmp(type->GetName(), "Catalog") == 0 &&
           ObjIsDict(obj.FindObj(Name(e_Pages)));
}

// The catalog's "OCProperties" when it is a dictionary.
Obj* FindOCProperties(SDFDoc& doc) {
    Obj* properties = doc.GetRoot()->FindObj(Name(e_OCProperties));
    return ObjIsDict(properties) ? properties : nullptr;
}

}  // namespace

// Only the presence of "CO" counts, not its type or whether it lists any field.
bool SDFDoc::HasCalculationOrder(SDFDoc& doc) {
    Obj* form = doc.GetRoot()->FindObj(Name(e_AcroForm));
    return ObjIsDict(form) && form->HasKey("CO");
}

// A value of another type is treated like a missing one, so callers get an array or null.
Obj* SDFDoc::GetOCGs(SDFDoc& doc) {
    Obj* properties = FindOCProperties(doc);
    Obj* groups = properties != nullptr ? properties->FindObj(Name(e_OCGs)) : nullptr;
    return ObjIsArray(groups) ? groups : nullptr;
}

Obj* SDFDoc::GetDefaultOCConfig(SDFDoc& doc) {
    Obj* properties = FindOCProperties(doc);
    Obj* config = properties != nullptr ? properties->FindObj(Name(e_D)) : nullptr;
    return ObjIsDict(config) ? config : nullptr;
}

// Entry 0 of the object table holds the trailer. Each step down accepts a missing or mistyped
// value and ends in null, so this can be asked of a document without a usable catalog.
Obj* SDFDoc::GetNamesEntry(const char* key) const {
    Indirect* trailer = GetEntryOrNull(0);
    Obj* root = trailer != nullptr ? trailer->FindObj(Name(e_Root)) : nullptr;
    Obj* names = ObjIsDict(root) ? root->FindObj(Name(e_Names)) : nullptr;
    return ObjIsDict(names) ? names->FindObj(Name(key)) : nullptr;
}

// A "Root" that is present is left alone, whatever its type. Otherwise the lowest-numbered object
// that looks like a catalog wins, and when none does the trailer stays without one.
void DocImpl::EnsureRoot() {
    Indirect* trailer = m_xref.IsEmpty() ? nullptr : m_xref.GetEntry(0);
    if (trailer == nullptr || trailer->FindObj(Name(e_Root)) != nullptr) {
        return;
    }
    for (std::uint32_t obj_num = 1; obj_num < m_xref.GetSize(); ++obj_num) {
        // GetObj answers an unused number with the shared null entry, which is why that entry is
        // compared against instead of a null pointer.
        Indirect* entry = GetObj(obj_num);
        if (entry->IsFree() || entry == &m_shared_null_entry) {
            continue;
        }
        // The try block sits inside the loop so that a damaged object costs only itself and the
        // scan goes on with the next number.
        try {
            if (IsCatalog(*entry)) {
                trailer->Put(Name(e_Root), entry);
                return;
            }
        } catch (const Common::Exception&) {
            // A damaged object is not the catalog.
        }
    }
}

// Returns the metadata stream only when a security handler is set that leaves metadata
// unencrypted; null means there is nothing to treat specially. The stream's "Filter" is brought
// into array form with "Crypt" in front: /FlateDecode becomes [/Crypt /FlateDecode], and a missing
// filter becomes [/Crypt].
Obj* DocImpl::PrepareMetadataForSave() {
    if (m_security_handler == nullptr || m_security_handler->EncryptsMetadata()) {
        return nullptr;
    }
    Indirect* trailer = m_xref.IsEmpty() ? nullptr : m_xref.GetEntry(0);
    Obj* root = trailer != nullptr ? trailer->FindObj(Name(e_Root)) : nullptr;
    Obj* metadata = ObjIsDict(root) ? root->FindObj(Name(e_Metadata)) : nullptr;
    if (!ObjIsStream(metadata)) {
        return nullptr;
    }
    Obj* filter = metadata->FindObj(Name(e_Filter));
    Obj* filters = nullptr;
    if (filter != nullptr && filter->IsName()) {
        // The name is copied before the array takes over the "Filter" key, because the text
        // belongs to the object being replaced.
        const std::string name = filter->GetName();
        filters = metadata->PutArrayForKeyId(e_Filter);
        filters->PushBackName(name.c_str(), static_cast<std::uint32_t>(name.size()));
    } else if (filter != nullptr && filter->IsArray()) {
        filters = filter;
        // An indirect filter array may serve other streams too, so this stream gets its own direct
        // copy and the shared one stays unchanged.
        if (filter->IsIndirect()) {
            filters = filter->GetDirectObj(true)->Clone();
            metadata->Put(Name(e_Filter), filters);
        }
    } else {
        filters = metadata->PutArrayForKeyId(e_Filter);
    }
    // A second save must not stack a second identity filter in front.
    Obj* first = filters->Size() > 0 ? filters->GetAt(0) : nullptr;
    // Filters are undone from index 0 on, and encryption is the outermost layer of a stream, so
    // "Crypt" has to stand first.
    if (!(first != nullptr && first->IsName() && std::strcmp(first->GetName(), "Crypt") == 0)) {
        filters->Insert(0, new Name(e_Crypt));
    }
    return metadata;
}

// Unlike the look-ups that answer null, this raises when there is no trailer or no "Root", so
// callers can use the result directly. The trailer may be a stream as well as a dictionary, as in
// files with cross-reference streams.
Obj* DocImpl::GetRoot() {
    Obj* root = nullptr;
    Indirect* trailer = m_xref.IsEmpty() ? nullptr : m_xref.GetEntry(0);
    if (trailer != nullptr) {
        Obj* value = trailer->GetRefObj();
        if (value->IsDict() || value->IsStream()) {
            root = value->FindObj(Name(e_Root));
        }
    }
    if (root == nullptr) {
        throw Common::FormatException("root", 57, kFile, "GetRoot", "Doc root not found");
    }
    return root;
}

// Answers only during a progressive download whose names are done; in other cases callers get
// null.
Obj* DocImpl::GetDownloadDests() {
    if (!m_progressive_download || !m_download_names_done) {
        return nullptr;
    }
    return GetRoot()->FindObj(Name(e_Dests));
}

// Zero covers both a document that is not waiting for data and a number with no missing page on
// record.
std::int32_t DocImpl::GetDownloadMissingPage(std::uint32_t obj_num) const {
    if (!IsDownloadIncomplete()) {
        return 0;
    }
    const auto found = m_download_missing_pages.find(obj_num);
    return found != m_download_missing_pages.end() ? found->second : 0;
}

}  // namespace SDF
}  // namespace qel
