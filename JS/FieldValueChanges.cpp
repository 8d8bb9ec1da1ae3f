/*
 * Turns a new field value, given as an object, bytes, text or a boolean, into a change of the
 * document and returns the fields it touched. The byte, text and boolean setters convert their
 * input and end in SetFieldValueObj, where ScriptsTakePart picks between a direct write and
 * RunValidateAndCalculate. The two import functions enter by the same path with scripts allowed.
 * The script side writes its results back through the setters here with kNeverRunScripts, so that
 * a written result does not start the scripts again.
 */
#include "JS/FieldValueChanges.h"

#include <mutex>

#include "JS/JSContext.h"
#include "JS/ScriptSettings.h"
#include "PDF/Annots/Annots.h"
#include "PDF/Forms/FieldTreeIterator.h"
#include "PDF/Forms/PDFAcroFormsImpl.h"
#include "PDF/Navigation/Action.h"
#include "SDF/DocScriptState.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "SDF/Str.h"

namespace qel {
namespace JS {
namespace {

// The length test comes first, so no byte of a shorter or empty buffer is read. "OFF" matches,
// "offer" does not.
bool IsOffText(const char* bytes, std::uint32_t length) {
    return length == 3 && (bytes[0] == 'o' || bytes[0] == 'O') &&
           (bytes[1] == 'f' || bytes[1] == 'F') && (bytes[2] == 'f' || bytes[2] == 'F');
}

}  // namespace

bool ScriptsTakePart(const PDF::Field& field, FieldValueMode mode) {
    // Leaving here for kNeverRunScripts also keeps clear of the state's mutex, which the script
    // side already holds while it writes values back.
    if (mode != kScriptsWhenCalledFor || !GetFormScriptsEnabled()) {
        return false;
    }
    SDF::SDFDoc* doc = field.GetSDFObj() != nullptr ? field.GetSDFObj()->GetDoc() : nullptr;
    if (doc == nullptr) {
        return false;
    }
    SDF::DocScriptState& state = doc->GetScriptState();
    bool has_heap = false;
    {
        // The lock covers just the flag and the heap pointer. The answer can be out of date once
        // it is released, so the event checks the heap again under its own lock.
        const std::lock_guard<std::mutex> lock(state.m_mutex);
        if (!state.m_scripts_allowed) {
            return false;
        }
        has_heap = state.m_heap != nullptr;
    }
    // Without a heap, a calculation order or this field's validate action is enough; the event
    // then makes the heap. A keystroke action alone does not count.
    return has_heap || SDF::SDFDoc::HasCalculationOrder(*doc) ||
           field.GetTriggerAction(PDF::Action::e_validate) != nullptr;
}

FieldChangeSet SetFieldValueObj(const PDF::Field& field, const SDF::Obj* value,
                                FieldValueMode mode) {
    if (ScriptsTakePart(field, mode)) {
        return RunValidateAndCalculate(field, value);
    }
    FieldChangeSet changes;
    PDF::Field target = field;
    if (target.SetValue(value, true)) {
        changes.m_changed_fields.push_back(field);
    }
    return changes;
}

FieldChangeSet SetFieldValueBytes(const PDF::Field& field, const char* bytes, std::uint32_t length,
                                  FieldValueMode mode) {
    switch (field.GetType()) {
        case PDF::Field::e_text:
        case PDF::Field::e_choice: {
            const SDF::Str value(reinterpret_cast<const std::uint8_t*>(bytes), length);
            return SetFieldValueObj(field, &value, mode);
        }
        case PDF::Field::e_check_box:
        case PDF::Field::e_radio_button: {
            // PDF names are case-sensitive, so each spelling of "off" has to become the one name
            // Off; other bytes are kept as given.
            const SDF::Name value =
                IsOffText(bytes, length) ? SDF::Name("Off") : SDF::Name(bytes, length);
            return SetFieldValueObj(field, &value, mode);
        }
        default:
            return FieldChangeSet();
    }
}

FieldChangeSet SetFieldValueText(const PDF::Field& field, const UString& text,
                                 FieldValueMode mode) {
    // The buffer must stay alive through the call below, which reads it through a bare pointer.
    const FlexVector<std::uint8_t, 128> bytes = text.ConvertToPDFTextBuffer(false);
    return SetFieldValueBytes(field, reinterpret_cast<const char*>(bytes.GetData()),
                              bytes.GetCount(), mode);
}

FieldChangeSet SetFieldValueTextNoScripts(const PDF::Field& field, const UString& text) {
    return SetFieldValueText(field, text, kNeverRunScripts);
}

FieldChangeSet SetFieldValueBool(const PDF::Field& field, bool value) {
    const PDF::Field::Type type = field.GetType();
    std::string text;
    if (type == PDF::Field::e_check_box || type == PDF::Field::e_radio_button) {
        // A button's on state has a name of its own, so it is looked up; a fixed "Yes" might match
        // none of its appearances.
        text = value ? PDF::Field::GetOnStateName(field.GetSDFObj()) : "Off";
    } else {
        text = value ? "Yes" : "Off";
    }
    return SetFieldValueBytes(field, text.data(), static_cast<std::uint32_t>(text.size()),
                              kNeverRunScripts);
}

void ImportFieldValueByName(FieldValueImport& import, const UString& name, const UString& value) {
    UString rest;
    SDF::Obj* node = PDF::FindFieldName(*import.mp_doc, name, rest);
    // A rest that is not empty means only part of the name was matched, and writing to that node
    // would change the wrong field.
    if (node == nullptr || !rest.IsEmpty()) {
        import.m_deferred_values.emplace_back(name, value);
        return;
    }
    // A node with kids that does carry its own "FT", such as a radio group, passes this test and
    // takes the empty value.
    if (node->FindObj(SDF::Name("Kids")) != nullptr && node->FindObj(SDF::Name("FT")) == nullptr &&
        value.IsEmpty()) {
        return;
    }
    const PDF::Field field(node);
    const PDF::Field::Type type = field.GetType();
    if (type == PDF::Field::e_signature) {
        return;
    }
    FieldChangeSet changes;
    if ((type == PDF::Field::e_check_box || type == PDF::Field::e_radio_button) &&
        !value.IsEmpty()) {
        const SDF::Name name_value(value.ConvertToUtf8().c_str());
        changes = SetFieldValueObj(field, &name_value, kScriptsWhenCalledFor);
    } else {
        const SDF::Str text_value(value);
        changes = SetFieldValueObj(field, &text_value, kScriptsWhenCalledFor);
    }
    // The old appearances go before the refresh builds new ones. Only the named field is handled
    // here, not others that a script may have changed.
    if (import.m_refresh && !changes.m_changed_fields.empty() && field.IsNotButton()) {
        field.RemoveWidgetAppearances();
        field.RefreshWithDefaultOptions();
    }
}

void UpdateImportedWidget(SDF::SDFDoc& doc, SDF::Obj* widget, PDF::FieldValueTexts& values) {
    const PDF::Field field = PDF::Annots::Widget(widget).GetField();
    const auto entry = values.find(field.GetFullyQualifiedName());
    if (entry == values.end()) {
        return;
    }
    const FieldChangeSet changes =
        SetFieldValueText(field, StdStringToUString(entry->second), kScriptsWhenCalledFor);
    if (!changes.m_changed_fields.empty()) {
        PDF::RefreshScriptChangedFields(changes.m_changed_fields);
        PDF::UpdateFieldsAndRefreshWidgetAPEntry(doc, widget, values, false);
    }
}

}  // namespace JS
}  // namespace qel
