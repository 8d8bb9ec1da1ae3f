/*
 * Draws form widgets from the values of their fields. The document-wide refresh first stores
 * pending XFA values, then walks the field tree, drawing widget nodes and noting those whose full
 * name already belongs to another field. Only after the walk are the noted nodes merged and drawn
 * again. Both passes draw through RefreshFieldNode, which may move a value from a widget to its
 * parent before drawing. The script path takes a list of fields instead, and throws away their old
 * drawing before making the new one.
 */
#include "PDF/Forms/PDFAcroFormsImpl.h"

#include <cstdint>
#include <map>
#include <utility>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "Common/Warning.h"
#include "PDF/Annots/Annot.h"
#include "PDF/Annots/RefreshOptions.h"
#include "PDF/Forms/FieldCreate.h"
#include "PDF/Forms/FieldTreeIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/PendingFieldValues.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

bool IsWidget(SDF::Obj* node) {
    const Annot annot(node);
    return annot.IsValid() && annot.GetType() == Annot::e_widget;
}

// The value must not be null; callers test that first. Only a string can count as empty here, so
// an empty array or a name does not.
bool IsEmptyString(const SDF::Obj* value) {
    return value->IsString() && value->Size() == 0;
}

// The values the XFA datasets left pending become the values of the fields they name (button
// states follow at the refresh), so that the value stored is the value drawn; the XFA, whose
// data hold the same values, stays. Values naming no field are dropped.
void StorePendingValues(SDF::SDFDoc& doc) {
    if (doc.GetPendingFieldValues().empty()) {
        return;
    }
    // The values leave the document before any field is set, so a value that raises is not tried
    // again at a later refresh. A moved-from container is not guaranteed to be empty, hence the
    // clear.
    SDF::PendingFieldValues pending = std::move(doc.GetPendingFieldValues());
    doc.GetPendingFieldValues().clear();
    for (const auto& [name, value] : pending) {
        // The handler sits inside the loop so that one failing value costs only its own field.
        try {
            FieldTreeIterator found = FindFieldByFullName(doc, name);
            if (!found.IsEnd()) {
                Field field = found.Current();
                field.SetValue(value.get(), false);
            }
        } catch (const Common::Exception& e) {
            Common::ReportWarning("false", 0, "PDF/Forms/PDFAcroFormsImpl", "StorePendingValues",
                                  e.GetFullText().c_str());
        }
    }
}

}  // namespace

void IMPL_QEL_PDFDocRefreshFieldAppearances(SDF::SDFDoc& doc) {
    StorePendingValues(doc);
    // Two nodes "A" with separate fields F1 and F2: the first records A -> F1, the second is
    // listed under F1 as a duplicate. Two widgets of one field have the same actual field and are
    // not duplicates.
    std::map<UString, SDF::Obj*, SDF::UStringLess> first_by_name;
    std::map<SDF::Obj*, std::vector<SDF::Obj*>> duplicates;
    for (FieldTreeIterator it = FieldTreeIterator::Begin(doc); !it.IsEnd(); it.Next()) {
        const Field node = it.Current();
        try {
            const UString name = node.GetFullyQualifiedName();
            SDF::Obj* actual = node.GetActualField().GetSDFObj();
            const auto first = first_by_name.find(name);
            if (first == first_by_name.end()) {
                // A node without an actual field does not claim the name, so a later node that has
                // one can still become the first.
                if (actual != nullptr) {
                    first_by_name.emplace(name, actual);
                }
            } else if (actual != first->second) {
                duplicates[first->second].push_back(node.GetSDFObj());
            }
            // Duplicates are drawn here from their own value too; after the merge they are drawn
            // again from the joined field.
            RefreshFieldNode(node);
        } catch (const Common::Exception& e) {
            Common::ReportWarning("false", 1123, "PDF/PDFDoc",
                                  "IMPL_QEL_PDFDocRefreshFieldAppearances",
                                  e.GetFullText().c_str());
        }
    }
    // Merging waits until the walk has ended because it changes the tree the iterator moves
    // through. There is no handler here: an exception leaves the remaining duplicates unmerged.
    for (const auto& [field, nodes] : duplicates) {
        for (SDF::Obj* node : nodes) {
            MergeField(Field(field), node, false);
            RefreshFieldNode(Field(node));
        }
    }
}

void RefreshFieldNode(const Field& field) {
    if (!field.IsValid()) {
        return;
    }
    SDF::Obj* node = field.GetSDFObj();
    if (!IsWidget(node)) {
        return;
    }
    const SDF::Name v_key("V");
    SDF::Obj* parent = node->FindObj(SDF::Name("Parent"));
    const SDF::Obj* widget_value = node->FindObj(v_key);
    // A widget without "T" is not a field of its own, so its "V" belongs to the parent.
    if (SDF::ObjIsDict(parent) && widget_value != nullptr &&
        node->FindObj(SDF::Name("T")) == nullptr) {
        const SDF::Obj* kids = parent->FindObj(SDF::Name("Kids"));
        const SDF::Obj* field_value = parent->FindObj(v_key);
        // A parent value (abc) survives the empty string of its only widget; with two kids the
        // empty string replaces it.
        const bool keep_field_value = field.GetType() == Field::e_text && field_value != nullptr &&
                                      (!SDF::ObjIsArray(kids) || kids->Size() <= 1) &&
                                      !IsEmptyString(field_value) && IsEmptyString(widget_value);
        if (!keep_field_value) {
            // This must come before the loop: the widget is normally among the kids and loses its
            // "V" there, after which widget_value must not be read.
            parent->PutCopy("V", *widget_value);
        }
        // Siblings lose their "V" as well, so the first widget reached decides: a later one finds
        // none and cannot overwrite the parent's value. Without a "Kids" array the loop does not
        // run.
        for (std::uint32_t i = 0; SDF::ObjIsArray(kids) && i < kids->Size(); ++i) {
            SDF::Obj* kid = kids->GetAt(i);
            if (SDF::ObjIsDict(kid)) {
                kid->Erase(v_key);
            }
        }
    }
    // A check box or radio button shows its value; one without state appearances gets both.
    const Field::Type type = field.GetType();
    const bool toggle = type == Field::e_check_box || type == Field::e_radio_button;
    // Read only now, so that a value just lifted to the parent is seen.
    const SDF::Obj* value = field.GetValue();
    if (toggle && value != nullptr && value->IsName()) {
        Field::SetAppearanceState(node, value->GetName());
    }
    const SDF::Obj* states = node->FindObjWithPath("AP/N");
    // A stream under "N" is one single appearance, not a dictionary of states.
    const bool has_states = SDF::ObjIsDict(states) && !states->IsStream();
    RefreshOptions options;
    options.MarkKeySet("ActiveOnly", 10);
    // True for a text field and for a check box whose "N" holds states; false for a check box
    // whose "N" is a stream or missing.
    options.GetOptions().PutBool(StringRef("ActiveOnly"), !toggle || has_states);
    // The values are the ones the XFA data gave: the unlock keeps it.
    options.m_keep_xfa = true;
    Annot(node).RefreshAppearance(options);
}

void Field::RefreshWidgets(RefreshOptions& options) const {
    // Relies on the order of Field::Type: everything up to e_radio_button is left undrawn.
    const bool drawn = GetType() > e_radio_button;
    for (SDF::Obj* widget : GetWidgets()) {
        if (drawn) {
            Annot(widget).RefreshAppearance(options);
        }
    }
}

void Field::RefreshWithDefaultOptions() const {
    RefreshOptions options;
    RefreshWidgets(options);
}

void RefreshScriptChangedFields(const std::vector<Field>& fields) {
    for (const Field& field : fields) {
        // The same limit as in RefreshWidgets: otherwise these fields would lose appearances that
        // are not drawn again.
        if (field.GetType() <= Field::e_radio_button) {
            continue;
        }
        field.RemoveWidgetAppearances();
        // The cached texts are the old value's: they go before the widgets are drawn.
        for (SDF::Obj* widget : field.GetWidgets()) {
            const Annot annot(widget);
            annot.DeleteCustomData(UString(StringRef("qel-formatted-value")));
            annot.DeleteCustomData(UString(StringRef("qel-wrapped-text-lines")));
        }
        field.RefreshWithDefaultOptions();
    }
}

}  // namespace PDF
}  // namespace qel
