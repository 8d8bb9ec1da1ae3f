/*
 * Attaches a widget to the document's form by one of two routes. A field that already has the
 * widget's full name takes it through MergeField, and the work ends there. Failing that, the
 * widget becomes an entry of the form's field array, with missing containers created on the way.
 */
#include "PDF/WidgetFieldUpdateStandIn.h"

#include "Common/Exception.h"
#include "Common/UString.h"
#include "PDF/Annots/Annots.h"
#include "PDF/FieldCreate.h"
#include "PDF/FieldTreeIterator.h"
#include "PDF/PDFDoc.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

void UpdateFieldsAndRefreshWidgetAPEntry(SDF::SDFDoc& doc, SDF::Obj* widget) {
    const Annot annot(widget);
    if (!annot.IsValid() || annot.GetType() != Annot::e_widget) {
        return;
    }
    const UString name = Field(widget).GetFullyQualifiedName();
    const FieldTreeIterator field = FindFieldByFullName(doc, name);
    if (!field.IsEnd()) {
        MergeField(field.Current(), widget, true);
        return;
    }
    SDF::Obj* form = PDFDoc::GetAcroForm(doc);
    if (form == nullptr) {
        SDF::Obj* trailer = doc.GetTrailer();
        SDF::Obj* root = trailer != nullptr ? trailer->FindObj(SDF::Name("Root")) : nullptr;
        // Checked before the form is created, so a missing catalog throws with no stray dictionary
        // added to the document.
        if (!SDF::ObjIsDict(root)) {
            throw Common::FormatException("root", 0, "PDF/PDFDocFDF",
                                          "UpdateFieldsAndRefreshWidgetAPEntry",
                                          "Document root must be valid");
        }
        form = doc.AddObj(new SDF::Dict());
        root->Put(SDF::Name("AcroForm"), form);
    }
    SDF::Obj* fields = form->FindObj(SDF::Name("Fields"));
    if (!SDF::ObjIsArray(fields)) {
        // Reached also when "Fields" holds something other than an array.
        fields = form->PutArray("Fields");
    }
    fields->PushBack(widget);
}

}  // namespace PDF
}  // namespace qel
