#include "PDF/XFDFAnnotSupport.h"

#include "Common/UString.h"
#include "PDF/PDFDoc.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFLinarDoc.h"

namespace qel {
namespace PDF {

void RecordAnnotPage(AnnotPageCollector& collector, SDF::Obj* annot) {
    AnnotPage record;
    record.annot = annot;
    SDF::Obj* page = SDF::ObjIsDict(annot) ? annot->FindObj(SDF::Name("P")) : nullptr;
    if (SDF::ObjIsDict(page) && page->GetDoc() != nullptr) {
        std::int32_t number = 0;
        if (PDFDoc::LookupPage(*page->GetDoc(), page, number)) {
            record.page_number = number;
        }
    }
    collector.PushBack(record);
}

RefCountedPtr<SDF::SDFDoc> CreateFDFDocument() {
    RefCountedPtr<SDF::SDFDoc> doc(new SDF::SDFLinarDoc());
    SDF::Obj* trailer = doc->GetTrailer();
    SDF::Obj* info = trailer->FindObj(SDF::Name("Info"));
    if (SDF::ObjIsDict(info)) {
        for (const char* key : {"CreationDate", "ModDate", "Producer"}) {
            info->Erase(SDF::Name(key));
        }
    }
    trailer->Erase(SDF::Name("Info"));
    SDF::Indirect* root = doc->AddObj(new SDF::Dict());
    root->PutDict("FDF");
    trailer->Put(SDF::Name("Root"), root);
    return doc;
}

void RemoveAnnotFromPage(SDF::Obj* page, SDF::Obj* annot) {
    if (annot == nullptr || !SDF::ObjIsDict(page)) {
        return;
    }
    SDF::Obj* annots = page->FindObj(SDF::Name("Annots"));
    if (!SDF::ObjIsArray(annots)) {
        return;
    }
    const bool annot_is_dict = SDF::ObjIsDict(annot);
    SDF::Obj* popup = annot_is_dict ? annot->FindObj(SDF::Name("Popup")) : nullptr;
    std::uint32_t found = SDF::Obj::kNotFound;
    for (std::uint32_t i = 0; i < annots->Size(); ++i) {
        SDF::Obj* entry = annots->GetAt(i);
        if (found == SDF::Obj::kNotFound && entry->IsEqual(annot)) {
            found = i;
            if (annot_is_dict) {
                annot->Erase(SDF::Name("P"));
                annot->Erase(SDF::Name("Rotate"));
            }
            continue;
        }
        // A popup that another annotation of the page also names stays.
        if (popup != nullptr && SDF::ObjIsDict(entry)) {
            SDF::Obj* other_popup = entry->FindObj(SDF::Name("Popup"));
            if (other_popup != nullptr && other_popup->IsEqual(popup)) {
                popup = nullptr;
            }
        }
    }
    if (found != SDF::Obj::kNotFound) {
        annots->EraseAt(found);
    }
    // The popup's own removal goes no deeper: it is removed only when it has no popup itself.
    if (SDF::ObjIsDict(popup) && popup->FindObj(SDF::Name("Popup")) == nullptr) {
        RemoveAnnotFromPage(page, popup);
    }
}

std::string ObjToStdString(const SDF::Obj* obj) {
    if (SDF::ObjIsString(obj)) {
        UString text;
        obj->GetAsPDFText(text);
        return text.ConvertToUtf8();
    }
    if (SDF::ObjIsName(obj)) {
        return obj->GetName();
    }
    return std::string();
}

}  // namespace PDF
}  // namespace qel
