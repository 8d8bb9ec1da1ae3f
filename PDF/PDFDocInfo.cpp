/*
 * Reads and writes string entries of the trailer's Info dictionary. Reads go through GetInfoEntry
 * and change nothing, while writes go through GetOrCreateInfoString, which builds whatever is
 * missing first. The PDFDocInfo handle stores only the trailer pointer, so each call looks Info up
 * afresh.
 */
#include "PDF/PDFDocInfo.h"

#include "PDF/PDFDoc.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "SDF/Str.h"

namespace qel {
namespace PDF {

namespace {

// A string entry, an indirect one only when its object is not free.
bool IsStringEntry(const SDF::Obj* value) {
    return value != nullptr && !value->IsFree() && value->IsString();
}

}  // namespace

SDF::Obj* GetInfoEntry(SDF::Obj* trailer, const char* key) {
    if (trailer == nullptr) {
        return nullptr;
    }
    const SDF::Obj* info = trailer->FindObj(SDF::Name(SDF::e_Info));
    // A reference to a freed object counts as absent, as does an Info that is not a dictionary.
    if (info == nullptr || info->IsFree() || !info->IsDict()) {
        return nullptr;
    }
    SDF::Obj* value = info->FindObj(SDF::Name(key));
    return value != nullptr && !value->IsFree() ? value : nullptr;
}

SDF::Obj* GetOrCreateInfoString(SDF::Obj* trailer, const char* key) {
    SDF::Obj* entry = GetInfoEntry(trailer, key);
    if (IsStringEntry(entry)) {
        return entry;
    }
    SDF::Obj* info = trailer->FindObj(SDF::Name(SDF::e_Info));
    if (info == nullptr || info->IsFree() || !info->IsDict()) {
        // A missing (or unusable) information dictionary is made anew.
        info = trailer->GetDoc()->AddObj(new SDF::Dict());
        trailer->Put(SDF::Name(SDF::e_Info), info);
    }
    entry = info->FindObj(SDF::Name(key));
    if (IsStringEntry(entry)) {
        return entry;
    }
    // Reached when the key is missing or holds something other than a string, such as a name or
    // number; the empty string takes its place, ready for SetString.
    return info->PutEmptyString(key);
}

UString PDFDocInfo::GetText(const char* key) const {
    UString text;
    const SDF::Obj* entry = GetInfoEntry(mp_trailer, key);
    // A value of another kind is not converted: a number under Title reads as empty text.
    if (IsStringEntry(entry)) {
        entry->GetAsPDFText(text);
    }
    return text;
}

void PDFDocInfo::SetText(const char* key, const UString& text) {
    GetOrCreateInfoString(mp_trailer, key)->SetString(text);
}

PDFDocInfo PDFDoc::GetDocInfo() {
    return PDFDocInfo(mp_sdf_doc->GetTrailer());
}

}  // namespace PDF
}  // namespace qel
