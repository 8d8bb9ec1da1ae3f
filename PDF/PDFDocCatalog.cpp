// Catalog accessors of the document handle for the form code: the interactive form, the
// structure-tree root, and the removal of a widget from the form.
#include <cstdint>

#include "PDF/Annots/Annots.h"
#include "PDF/PDFDoc.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

SDF::Obj* PDFDoc::GetAcroForm(SDF::SDFDoc& doc) {
    SDF::Obj* form = doc.GetRoot()->FindObj(SDF::Name(SDF::e_AcroForm));
    return SDF::ObjIsDict(form) ? form : nullptr;
}

SDF::Obj* PDFDoc::GetAcroFormIfComplete(SDF::SDFDoc& doc) {
    // The form of a document still being downloaded may not be whole yet.
    return doc.IsDownloadIncomplete() ? nullptr : GetAcroForm(doc);
}

SDF::Obj* PDFDoc::GetStructTreeRoot(SDF::SDFDoc& doc) {
    return doc.GetRoot()->FindObj(SDF::Name("StructTreeRoot"));
}

void PDFDoc::RemoveWidgetFromForm(SDF::SDFDoc& doc, SDF::Obj* annot) {
    if (annot == nullptr || !Annot(annot).IsValid() || Annot(annot).GetType() != Annot::e_widget) {
        return;
    }
    SDF::Obj* form = GetAcroForm(doc);
    SDF::Obj* fields = form != nullptr ? form->FindObj(SDF::Name(SDF::e_Fields)) : nullptr;
    if (!SDF::ObjIsArray(fields)) {
        return;
    }
    SDF::Obj* parent = annot->FindObj(SDF::Name(SDF::e_Parent));
    SDF::Obj* owner = fields;
    SDF::Obj* member = annot;
    if (parent != nullptr) {
        SDF::Obj* kids = parent->FindObj(SDF::Name(SDF::e_Kids));
        if (!SDF::ObjIsArray(kids)) {
            return;
        }
        const std::uint32_t index = kids->GetObjIndex(annot);
        if (index != SDF::Obj::kNotFound) {
            kids->EraseAt(index);
        }
        if (kids->Size() != 0) {
            return;
        }
        member = parent;
    }
    const std::uint32_t index = owner->GetObjIndex(member);
    if (index != SDF::Obj::kNotFound) {
        owner->EraseAt(index);
    }
}

}  // namespace PDF
}  // namespace qel
