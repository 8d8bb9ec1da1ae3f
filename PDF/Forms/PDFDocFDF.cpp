/*
 * Attaches an imported widget to the form of its document and draws it. The recorded on state is
 * read and erased first, because it is needed again only at the very end. In between, the widget's
 * full name decides whether it is merged into an existing field or appended as a new one. Drawing
 * comes last, when the widget has its field and value, and the on state is then renamed in the
 * fresh appearance.
 */
#include "PDF/Forms/PDFDocFDF.h"

#include <sstream>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "Common/Warning.h"
#include "PDF/Annots/Annots.h"
#include "PDF/Annots/RefreshOptions.h"
#include "PDF/Forms/Field.h"
#include "PDF/Forms/FieldCreate.h"
#include "PDF/Forms/FieldTreeIterator.h"
#include "PDF/PDFDoc.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/ObjValueText.h"
#include "SDF/SDFDoc.h"
#include "SDF/Str.h"

namespace qel {
namespace PDF {
namespace {

constexpr const char* kFile = "PDF/PDFDocFDF";

// A string's text as UTF-8, a name's text; empty for anything else.
std::string ObjText(const SDF::Obj* object) {
    if (SDF::ObjIsName(object)) {
        return NameObjToText(object);
    }
    return SDF::ObjIsString(object) ? object->GetAsPDFText() : std::string();
}

// The catalog; raises when there is none (then there is no form either, and the widget would
// need a new field).
SDF::Obj* RootOf(SDF::SDFDoc& doc) {
    SDF::Obj* trailer = doc.GetTrailer();
    SDF::Obj* root = trailer != nullptr ? trailer->FindObj(SDF::Name("Root")) : nullptr;
    if (!SDF::ObjIsDict(root)) {
        throw Common::FormatException("root", 0, kFile, "UpdateFieldsAndRefreshWidgetAPEntry",
                                      "Document root must be valid");
    }
    return root;
}

// The interactive form, made (with the catalog's "AcroForm") when the document has none.
SDF::Obj* FormOrNew(SDF::SDFDoc& doc, SDF::Obj* root) {
    SDF::Obj* form = PDFDoc::GetAcroForm(doc);
    if (form == nullptr) {
        form = doc.AddObj(new SDF::Dict());
        root->Put(SDF::Name("AcroForm"), form);
    }
    return form;
}

// Rebuilds the widget's appearance and renames its on state; failures are warnings.
void RefreshImportedWidget(SDF::Obj* widget, const std::string& on_state) {
    try {
        RefreshOptions options;
        options.MarkKeySet("RefreshExisting", 15);
        options.GetOptions().PutBool("RefreshExisting", false);
        Annot(widget).RefreshAppearance(options);
        // The rename must follow the rebuild, which makes the appearance it works on. A recorded
        // "Choice1" becomes the on state's name; "Yes", also the fallback of GetWidgetOnState, is
        // left as drawn. If the rebuild raises, the rename is skipped.
        if (!on_state.empty() && on_state != "Yes") {
            Field::RenameOnState(widget, on_state.c_str());
        }
    } catch (const Common::Exception& e) {
        std::ostringstream text;
        text << e;
        Common::ReportWarning("false", 0, kFile, "UpdateFieldsAndRefreshWidgetAPEntry",
                              text.str().c_str());
    }
}

}  // namespace

std::string GetWidgetOnState(SDF::Obj* widget, bool remove) {
    std::string state;
    // Tells an on state recorded as empty from none recorded: the first gives "", the second
    // "Yes".
    bool found = false;
    if (SDF::Obj* recorded = widget->FindObj(SDF::Name("OnState"))) {
        // The text is copied out before the entry is erased.
        state = ObjText(recorded);
        found = true;
        if (remove) {
            widget->Erase(SDF::Name("OnState"));
        }
    }
    SDF::Obj* prefs = widget->FindObj(SDF::Name("Aprefs"));
    if (prefs != nullptr) {
        // An empty "OnState" still lets "Aprefs" supply the name: "" followed by an element with
        // "Choice1" gives "Choice1".
        if (state.empty() && SDF::ObjIsArray(prefs)) {
            for (std::uint32_t i = 0; i < prefs->Size(); ++i) {
                SDF::Obj* pref = prefs->GetAt(i);
                if (!SDF::ObjIsDict(pref) || pref->FindObj(SDF::Name("AnnotState")) != nullptr) {
                    continue;
                }
                SDF::Obj* appearance_state = pref->FindObj(SDF::Name("AppearanceState"));
                if (appearance_state == nullptr) {
                    continue;
                }
                const std::string text = ObjText(appearance_state);
                // Off states are passed over, so elements with "Off" and then "Choice1" give
                // "Choice1".
                if (!IsOffStateName(text.c_str())) {
                    state = text;
                    found = true;
                    break;
                }
            }
        }
        // Erased even when "OnState" already gave the answer or the entry is no array.
        if (remove) {
            widget->Erase(SDF::Name("Aprefs"));
        }
    }
    return found ? state : std::string("Yes");
}

void UpdateFieldsAndRefreshWidgetAPEntry(SDF::SDFDoc& doc, SDF::Obj* widget,
                                         FieldValueTexts& values, bool refresh) {
    const std::string on_state = GetWidgetOnState(widget, true);
    const Annot annot(widget);
    if (!annot.IsValid() || annot.GetType() != Annot::e_widget) {
        return;
    }
    // Fetched before the lookup, so a missing catalog raises before any field or form is changed;
    // the on-state entries are already gone by then.
    SDF::Obj* root = RootOf(doc);
    const UString name = Field(widget).GetFullyQualifiedName();
    const FieldTreeIterator field = FindFieldByFullName(doc, name);
    if (!field.IsEnd()) {
        // Here the widget's values are copied into the field, unlike in the refresh of a whole
        // document, which passes false.
        MergeField(field.Current(), widget, true);
    } else {
        SDF::Obj* form = FormOrNew(doc, root);
        SDF::Obj* fields = form->FindObj(SDF::Name("Fields"));
        // A "Fields" entry of another type is replaced by a new array.
        if (!SDF::ObjIsArray(fields)) {
            fields = form->PutArray("Fields");
        }
        fields->PushBack(widget);
        SDF::Obj* type = widget->FindObj(SDF::Name("FT"));
        // Only the widget's own "FT" is read, not an inherited one; without it no "V" is written
        // below.
        const std::string ft = SDF::ObjIsName(type) ? std::string(type->GetName()) : "";
        const std::string& value = values[name];
        if (refresh && !ft.empty() && !value.empty()) {
            // A button's value names an appearance state, so "On" is stored as the name /On; for
            // other types it becomes the text string (On).
            if (ft == "Btn") {
                widget->PutName("V", value.c_str());
            } else {
                widget->PutText("V", StdStringToUString(value));
            }
        }
    }
    if (refresh) {
        RefreshImportedWidget(widget, on_state);
    }
}

}  // namespace PDF
}  // namespace qel
