// Comparisons of the field attributes of a document widget and of the widget dictionary an
// XFDF import brings, each true when the two stand for the same attribute. The document side of
// "TU", "DV" and "Ff" is the widget's field attribute, that of "Q" and "FT" is inherited from
// the widget; the XFDF side is the dictionary's own entry.
#pragma once

namespace qel {

namespace SDF {
class Obj;
}

namespace PDF {

// "TU": a missing side is the same as an empty text.
bool SameFieldTooltip(SDF::Obj* doc_widget, const SDF::Obj* xfdf_widget);
// "DV": two strings by their text, other values by their value text; a missing side is the
// same as an empty text, name or array.
bool SameFieldDefaultValue(SDF::Obj* doc_widget, const SDF::Obj* xfdf_widget);
// "Q": a missing side is the same as the number 0.
bool SameFieldQuadding(SDF::Obj* doc_widget, const SDF::Obj* xfdf_widget);
// "FT": both missing is the same, one missing is not.
bool SameFieldType(SDF::Obj* doc_widget, const SDF::Obj* xfdf_widget);
// "Ff" (rounded, 0 when missing or no number) on the bits that matter for the document
// widget's type: ReadOnly, Required and NoExport always, and the bits of buttons, text and
// choice fields for those types. Any other type, also none, is the same only when neither
// has "Ff".
bool SameFieldFlags(SDF::Obj* doc_widget, const SDF::Obj* xfdf_widget);

// The entry `trigger` of the field's "AA" seen from the widget, or none.
SDF::Obj* GetFieldAdditionalAction(SDF::Obj* widget, const char* trigger);

}  // namespace PDF
}  // namespace qel
