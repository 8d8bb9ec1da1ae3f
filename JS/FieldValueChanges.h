// Field value changes that may run form scripts. With scripts on for the document (the
// process-wide setting, the document's engine not stopped, and a calculation order, a script
// heap or a validate action), a new value goes through the validate-then-calculate sequence
// and reaches the document through the script; otherwise it is set directly. Each operation
// gives the fields that changed.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Common/UString.h"
#include "JS/FieldChangeSet.h"
#include "PDF/Forms/Field.h"
#include "PDF/Forms/PDFDocFDF.h"

namespace qel {
namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace JS {

enum FieldValueMode : std::int32_t {
    // Scripts take part when the document calls for them.
    kScriptsWhenCalledFor = 0,
    kNeverRunScripts = 1,
};

// Whether a value change of the field in the mode runs the form scripts.
bool ScriptsTakePart(const PDF::Field& field, FieldValueMode mode);

// Sets the value (none erases it) through the scripts or directly (PDF::Field::SetValue with
// the button states following); directly, the field is listed when its value changed.
FieldChangeSet SetFieldValueObj(const PDF::Field& field, const SDF::Obj* value,
                                FieldValueMode mode);
// By field type: a text or choice field gets a string of exactly the bytes, a check box or
// radio button the name of the bytes ("off" in any case is Off); other types: nothing.
FieldChangeSet SetFieldValueBytes(const PDF::Field& field, const char* bytes, std::uint32_t length,
                                  FieldValueMode mode);
// The text as PDF text bytes (PDFDocEncoding, else UTF-16BE with its mark) through
// SetFieldValueBytes.
FieldChangeSet SetFieldValueText(const PDF::Field& field, const UString& text, FieldValueMode mode);
FieldChangeSet SetFieldValueTextNoScripts(const PDF::Field& field, const UString& text);
// Without scripts: a check box or radio button gets its on state or Off, another field
// "Yes" or "Off".
FieldChangeSet SetFieldValueBool(const PDF::Field& field, bool value);

// What the import of XFDF field values needs of a merge: the target document, whether changed
// fields get new appearances, and the values whose field does not exist yet (full name, value)
// in arrival order, for the merge to set after its walk.
struct FieldValueImport {
    SDF::SDFDoc* mp_doc = nullptr;
    bool m_refresh = false;
    std::vector<std::pair<UString, UString>> m_deferred_values;
};

// Sets the field of the full name to the value (scripts when called for): a button gets the
// name of a value that is not empty, other fields a text string. A name that is not (wholly) a
// field yet is deferred. Nothing for a signature field, or for an empty value given to a node
// with kids and no "FT" of its own. With refresh, a changed field that is no button gets new
// widget appearances.
void ImportFieldValueByName(FieldValueImport& import, const UString& name, const UString& value);

// The widget context's update of an imported widget: when `values` holds its field's full
// name, the field gets that value (scripts when called for), and when that changed fields they
// are rebuilt and the widget joins the form (without refresh).
void UpdateImportedWidget(SDF::SDFDoc& doc, SDF::Obj* widget, PDF::FieldValueTexts& values);

}  // namespace JS
}  // namespace qel
