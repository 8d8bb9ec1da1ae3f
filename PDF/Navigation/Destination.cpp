/*
 * Builds, checks and resolves PDF destinations, working directly on the document's own objects.
 * Names and strings go through ResolveNamed first, which gives an array or a dictionary; the
 * handle's getters then unwrap that to the explicit array and read its elements 0 and 1. Those
 * getters raise on an empty handle, so a caller unsure of its object asks IsValid first. In a
 * partly downloaded document the download state is consulted before names or pages are read.
 */
#include "PDF/Navigation/Destination.h"

#include <cstring>
#include <limits>
#include <string>

#include "Common/Exception.h"
#include "Common/IntegerPart.h"
#include "Common/Warning.h"
#include "PDF/Linearized/DownloadPageIterator.h"
#include "PDF/Linearized/Downloader.h"
#include "PDF/Navigation/Action.h"
#include "PDF/PageIterator.h"
#include "SDF/DictIterator.h"
#include "SDF/NNTree.h"
#include "SDF/Name.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

constexpr const char* kFile = "PDF/Destination";

// Indexed by fit type.
constexpr const char* kFitTypeNames[] = {"XYZ",  "Fit",  "FitH",  "FitV",
                                         "FitR", "FitB", "FitBH", "FitBV"};

// Null is tested first, so a missing page raises the same error as a direct one and callers may
// use the page freely afterwards.
void CheckPageIsIndirect(const SDF::Obj* page, const char* condition, std::int32_t line,
                         const char* function) {
    if (page == nullptr || !page->IsIndirect()) {
        throw Common::FormatException(condition, line, kFile, function,
                                      "Destinations cannot be created from direct pages");
    }
}

// The value of the "Dests" name tree of the document under `key`, when it is an array or a
// dictionary.
SDF::Obj* FindInDestsTree(const SDF::SDFDoc& doc, const std::uint8_t* key, std::uint32_t length) {
    // An incomplete download reads the names only once their part of the file has arrived.
    if (!Download::RequestNamesPart(doc)) {
        // The caller cannot tell this from a miss: a name that gives null during a download may
        // resolve later.
        return nullptr;
    }
    SDF::Obj* tree = doc.GetNamesEntry("Dests");
    if (!SDF::ObjIsDict(tree)) {
        return nullptr;
    }
    const SDF::NNTreeIterator it = SDF::NNTree::FindImplByName(tree, key, length);
    if (it.IsEnd()) {
        return nullptr;
    }
    SDF::Obj* value = it.Value();
    return SDF::ObjIsDict(value) || SDF::ObjIsArray(value) ? value : nullptr;
}

}  // namespace

SDF::Obj* IMPL_QEL_DestinationGetExplicitDestObj(SDF::Obj* dest) {
    if (dest == nullptr) {
        throw Common::FormatException("mp_obj", 30, kFile, "IMPL_QEL_DestinationGetExplicitDestObj",
                                      "The Destination is not valid");
    }
    if (dest->IsArray()) {
        return dest;
    }
    return dest->Get(SDF::Name(SDF::e_D)).Value();
}

void IMPL_QEL_DestinationSetPage(SDF::Obj* dest, SDF::Obj* page) {
    // Both checks come before the write, so a bad destination or page raises with the array
    // unchanged.
    SDF::Obj* explicit_dest = IMPL_QEL_DestinationGetExplicitDestObj(dest);
    CheckPageIsIndirect(page, "page->IsIndirect()", 45, "IMPL_QEL_DestinationSetPage");
    explicit_dest->Replace(0, page);
}

bool IMPL_QEL_DestinationIsValid(SDF::Obj* dest) {
    try {
        if (dest == nullptr || dest->IsFree()) {
            return false;
        }
        if (!dest->IsArray()) {
            if (!dest->IsDict()) {
                return false;
            }
            // FindObj gives null for a missing "D", which makes that case a plain false with no
            // exception and no warning.
            dest = dest->FindObj(SDF::Name(SDF::e_D));
            if (dest == nullptr) {
                return false;
            }
        }
        // Elements 0 and 1 are both read below, so a shorter array is turned away here.
        if (dest->Size() < 2) {
            return false;
        }
        const SDF::Obj* page = dest->GetAt(0);
        // A page whose bytes have not arrived cannot be checked yet (nor read).
        if (page->IsIndirect() && page->GetDoc() != nullptr &&
            !page->GetDoc()->IsPageDataAvailable(page->GetObjNum())) {
            // Element 1 is not looked at on this path, so the answer can change once the page
            // arrives.
            return true;
        }
        if (!page->IsNumber() && !page->IsDict()) {
            return false;
        }
        // Any name passes, even one outside the fit-type table; GetFitType reads such a name as
        // e_Fit.
        return dest->GetAt(1)->IsName();
    } catch (const Common::Exception& e) {
        Common::ReportWarning("false", 80, kFile, "IMPL_QEL_DestinationIsValid", e.GetMessage());
        return false;
    }
}

Destination IMPL_QEL_DestinationCreateXYZ(SDF::Obj* page, double left, double top, double zoom) {
    // Must precede GetDoc, since it also rejects a null page.
    CheckPageIsIndirect(page, "page && page->IsIndirect()", 90, "IMPL_QEL_DestinationCreateXYZ");
    SDF::Obj* dest = page->GetDoc()->CreateIndirectArray();
    dest->PushBack(page);
    dest->PushBackNameForKeyId(SDF::e_XYZ);
    dest->PushBackNumber(left);
    dest->PushBackNumber(top);
    dest->PushBackNumber(zoom);
    return Destination(dest);
}

Destination::FitType Destination::GetFitType() const {
    const char* name = IMPL_QEL_DestinationGetExplicitDestObj(mp_obj)->GetAt(1)->GetName();
    // The enum value doubles as the table index, so the two must keep the same order: "FitH"
    // matches at index 2, which is e_FitH.
    for (std::int32_t type = e_XYZ; type <= e_FitBV; ++type) {
        if (std::strcmp(name, kFitTypeNames[type]) == 0) {
            return static_cast<FitType>(type);
        }
    }
    return e_Fit;
}

SDF::Obj* Destination::GetExplicitDestPage() const {
    SDF::Obj* page = IMPL_QEL_DestinationGetExplicitDestObj(mp_obj)->GetAt(0);
    // A page that has not arrived is not read: the download's page table answers it.
    if (page->IsIndirect() && page->GetDoc() != nullptr) {
        SDF::SDFDoc& doc = *page->GetDoc();
        // Zero means the page is not missing and falls through to the ordinary reading; any other
        // value is the page number to ask the download for.
        if (const std::int32_t missing = doc.GetDownloadMissingPage(page->GetObjNum())) {
            return Download::GetPageObjByNum(doc, missing);
        }
    }
    if (page->IsFree() || !page->IsNumber()) {
        return page;
    }
    // A 0-based page index: the page with number index + 1, when the document has it.
    const std::int32_t index = IntegerPart(page->GetNumber());
    SDF::SDFDoc* doc = page->GetDoc();
    // The upper bound keeps index + 1 from overflowing. Index 0 asks for page 1, while -1 gives
    // back the number object itself.
    if (doc == nullptr || index < 0 || index == std::numeric_limits<std::int32_t>::max()) {
        return page;
    }
    const PageIterator it = GetPageIterator(*doc, index + 1);
    return it.Equals(PageEnd(*doc)) ? page : it.Current().GetSDFObj();
}

SDF::Obj* Destination::ResolveNamed(SDF::Obj* obj) {
    if (obj != nullptr && (obj->IsArray() || obj->IsDict())) {
        return obj;
    }
    // The names searched are those of the object's own document, so a name or string that belongs
    // to no document resolves to null.
    const SDF::SDFDoc* doc = obj != nullptr ? obj->GetDoc() : nullptr;
    return doc != nullptr ? ResolveNamedIn(*doc, obj) : nullptr;
}

SDF::Obj* Destination::ResolveNamedIn(const SDF::SDFDoc& doc, SDF::Obj* obj) {
    if (obj == nullptr) {
        return nullptr;
    }
    if (obj->IsArray() || obj->IsDict()) {
        return obj;
    }
    if (obj->IsString()) {
        // The length is passed along because a string key may contain zero bytes; the name path
        // below can rely on strlen.
        return FindInDestsTree(doc, obj->GetBuffer(), obj->Size());
    }
    if (!obj->IsName()) {
        return nullptr;
    }
    const char* name = obj->GetName();
    // While a download is under way the catalog may not be whole: its "Dests" is asked of the
    // download, which gives it once the names part has arrived.
    SDF::Obj* dests = doc.IsDownloadIncomplete()
                          ? (Download::RequestNamesPart(doc) ? doc.GetDownloadDests() : nullptr)
                          : doc.GetRoot()->FindObj(SDF::Name(SDF::e_Dests));
    // A miss in this dictionary is final and does not go on to the name tree.
    if (SDF::ObjIsDict(dests)) {
        SDF::Obj* value = dests->FindObj(SDF::Name(name));
        return SDF::ObjIsDict(value) || SDF::ObjIsArray(value) ? value : nullptr;
    }
    // Also reached when the download has not delivered the names yet; FindInDestsTree then makes
    // its own request and gives null if they are still absent.
    return FindInDestsTree(doc, reinterpret_cast<const std::uint8_t*>(name),
                           static_cast<std::uint32_t>(std::strlen(name)));
}

SDF::Obj* Destination::ResolveNamedEntry(SDF::Obj* action) {
    if (action == nullptr) {
        return nullptr;
    }
    if (!action->IsDict()) {
        return action;
    }
    // Null here means the action leads to no destination, and a "D" that names an unknown
    // destination ends in null as well.
    SDF::Obj* dest = Action::GetDestObj(action);
    return dest != nullptr ? ResolveNamed(dest) : nullptr;
}

}  // namespace PDF
}  // namespace qel
