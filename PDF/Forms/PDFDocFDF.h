// The form side of XFDF import: a widget copied into a document joins its field (or becomes a
// field of its own) and gets its appearance, and the on state the XFDF reader recorded on it is
// read back.
#pragma once

#include <map>
#include <string>

#include "Common/UString.h"
#include "SDF/PendingFieldValues.h"

namespace qel {
namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

// Value texts (UTF-8) by fully qualified field name.
using FieldValueTexts = std::map<UString, std::string, SDF::UStringLess>;

// The on state the XFDF reader recorded on a button widget: the text of its "OnState" (a string
// or a name; found even when empty), else the "AppearanceState" text of the first "Aprefs"
// element that has one, has no "AnnotState" and is not "Off" in any case; "Yes" when neither
// gives one. With `remove`, "OnState" and "Aprefs" are erased.
std::string GetWidgetOnState(SDF::Obj* widget, bool remove);

// Makes the widget part of the document's form: it joins the terminal field of its fully
// qualified name (MergeField, copying values), or it is appended to the form's "Fields"
// ("AcroForm" and "Fields" made when missing) and, with `refresh`, a new field of a type and
// a value from `values` gets that value as "V" (a name for buttons). A name `values` lacks is
// added to it with the empty value. With `refresh` the widget's appearance is then rebuilt
// (keeping no existing one) and its on state renamed to the recorded one unless that is empty
// or "Yes"; failures of these two are reported as warnings. The recorded on-state entries are
// removed in every case. Nothing else for an annotation that is no widget. Raises "Document root
// must be valid" when a form is needed and the document has no catalog.
void UpdateFieldsAndRefreshWidgetAPEntry(SDF::SDFDoc& doc, SDF::Obj* widget,
                                         FieldValueTexts& values, bool refresh);

}  // namespace PDF
}  // namespace qel
