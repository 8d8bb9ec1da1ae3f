// Stand-in for the field update of a widget that the XFDF merge copied into a document, until
// the forms build it with its value and appearance refresh: the widget joins the form.
#pragma once

namespace qel {
namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

// Joins the widget to the terminal field of its fully qualified name, or appends it to the
// form's "Fields" (making "AcroForm" and "Fields" when missing) when there is no such field.
// Nothing for an annotation that is no widget. Raises "Document root must be valid" when a
// form is needed and the document has no catalog.
void UpdateFieldsAndRefreshWidgetAPEntry(SDF::SDFDoc& doc, SDF::Obj* widget);

}  // namespace PDF
}  // namespace qel
