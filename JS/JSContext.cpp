/*
 * Runs form events in a document's script heap and carries their results back into the document.
 * An event makes sure the context exists, locks the state's mutex, puts its inputs into script
 * globals, evaluates short fixed texts and reads the outcome back as JSON. RunValidateAndCalculate
 * runs the keystroke event on the way and ends in ApplyUpdatedFields, which writes fields by the
 * setters that run no scripts, because the mutex is still held. ScriptStopped is caught in the two
 * event functions, so a stopped engine does not reach their callers as an exception.
 */
#include "JS/JSContext.h"

#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "Common/JsonDocument.h"
#include "JS/FieldValueChanges.h"
#include "JS/JSEngine.h"
#include "JS/Private/ScriptHeap.h"
#include "PDF/Annots/Annot.h"
#include "PDF/Forms/FieldTreeIterator.h"
#include "PDF/Navigation/Action.h"
#include "SDF/DocScriptState.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace JS {
namespace {

std::string Utf8(const UString& text) {
    return text.ConvertToUtf8();
}

UString FromUtf8(StringRef text) {
    // An empty reference is answered before its data pointer is used.
    if (text.Length() == 0) {
        return UString();
    }
    return UString(text.Data(), static_cast<std::int32_t>(text.Length()), e_utf8_text);
}

// The heap the events of a document with this state may use, or none when its scripts are off.
ScriptHeap* UsableHeap(SDF::DocScriptState& state) {
    // Call this with the state's mutex held, and use the pointer only as long as it stays held:
    // the state owns the heap and another thread may replace or stop it.
    ScriptHeap* heap = FindScriptHeap(state);
    return state.m_scripts_allowed && heap != nullptr && !heap->IsStopped() ? heap : nullptr;
}

// The number as the text a field gets: rounded to six decimals, in the engine's notation.
std::string RoundedNumberText(ScriptHeap& heap, double x) {
    // Rounds the absolute value and puts the sign back, so halves go away from zero. For 0.1 + 0.2
    // = 0.30000000000000004, y is about 300000, floor(300000.5) gives 300000, and the text is
    // "0.3"; -1.23456789 becomes "-1.234568".
    const double y = x * 1000000;
    const double sign = y > 0 ? 1 : (y < 0 ? -1 : 0);
    return NumberToText(heap, sign * std::floor(std::fabs(y) + 0.5) / 1000000);
}

// Clears Hidden and sets Print and NoView of every widget of the field by the display code.
void ApplyDisplay(const PDF::Field& field, double display) {
    const double code = std::trunc(display);
    // Written as a negated range test so that NaN is turned away too; the cast to int below is
    // then within range. 2.9 counts as 2, while 4 and -1 change nothing.
    if (!(code >= 0 && code <= 3)) {
        return;
    }
    const int d = static_cast<int>(code);
    for (SDF::Obj* widget : field.GetWidgets()) {
        const PDF::Annot annot(widget);
        // With code 2, Print and NoView are both cleared, so the widget shows on screen but is not
        // printed; with code 3 both are set and the reverse holds.
        annot.SetFlag(PDF::Annot::e_hidden, false);
        annot.SetFlag(PDF::Annot::e_print, d != 2);
        annot.SetFlag(PDF::Annot::e_no_view, d == 1 || d == 3);
    }
}

// Null, objects and arrays leave the field's value as it is. A boolean takes its own route because
// the text it stands for depends on the field type.
void ApplyValue(ScriptHeap& heap, PDF::Field& field, JsonValueKind kind, const JsonValue& value) {
    std::string text;
    if (kind == kJsonString) {
        text.assign(value.string.DataOrEmpty(), value.string.Length());
    } else if (kind == kJsonNumber) {
        text = RoundedNumberText(heap, value.number);
    } else if (kind == kJsonBool) {
        SetFieldValueBool(field, value.boolean);
        return;
    } else {
        return;
    }
    // The script works with export values (see RunValidateAndCalculate), so the text is mapped
    // back to the display value first. The setter must be one without scripts: the caller holds
    // the state's mutex, which cannot be locked twice by one thread.
    SetFieldValueTextNoScripts(field, field.GetDisplayValue(StdStringToUString(text)));
}

}  // namespace

KeystrokeResult RunKeystrokeEvent(SDF::Obj* action, const KeystrokeRecord& record,
                                  bool will_commit) {
    KeystrokeResult result;
    SDF::SDFDoc* doc = action != nullptr ? action->GetDoc() : nullptr;
    if (doc == nullptr) {
        return result;
    }
    SDF::DocScriptState& state = EnsureScriptContext(*doc);
    // EnsureScriptContext has released the mutex again, so the heap is looked up and tested anew
    // under this lock.
    const std::lock_guard<std::mutex> lock(state.m_mutex);
    ScriptHeap* heap = UsableHeap(state);
    if (heap == nullptr) {
        return result;
    }
    try {
        // Inputs travel as globals and are not pasted into the script text, so quotes or line
        // breaks in a value cannot alter the code that is evaluated.
        PutGlobalString(*heap, "name", Utf8(record.m_name));
        EvaluateAndDrop(*heap, "var field = annotationManager.fieldManager.getField(name);");
        PutGlobalString(*heap, "value", Utf8(record.m_value));
        PutGlobalString(*heap, "change", Utf8(record.m_change));
        PutGlobalNumber(*heap, "selStart", record.m_sel_start);
        PutGlobalNumber(*heap, "selEnd", record.m_sel_end);
        EvaluateAndDrop(*heap, will_commit
                                   ? "var k_event = window.Core.Annotations.Forms.PDFJS.Events."
                                     "Field.create('Keystroke',field,{ 'value': value, 'change': "
                                     "change,'selStart': selStart, 'selEnd': selEnd, "
                                     "'willCommit' : true });"
                                   : "var k_event = window.Core.Annotations.Forms.PDFJS.Events."
                                     "Field.create('Keystroke',field,{ 'value': value, 'change': "
                                     "change,'selStart': selStart, 'selEnd': selEnd, "
                                     "'willCommit' : false });");
        EvaluateAndDrop(*heap, "field.triggerAction('K',k_event);");
        // The handler answers by changing k_event. Only its two answers are copied to a plain
        // object, which keeps the field and other event data out of the JSON.
        EvaluateAndDrop(*heap,
                        "var Acroforms_event = {}; Acroforms_event.change = k_event.change; "
                        "Acroforms_event.rc = k_event.rc; ");
        const std::string json = EvaluateToText(*heap, "obj_2_json(Acroforms_event)");
        JsonDocument event(StringRef(json.c_str()));
        // If the evaluation failed, the text is an error message and not a JSON object, and the
        // result keeps its defaults: accepted, no change.
        if (event.IsRootObject()) {
            event.GetBoolMember("rc", result.m_rc);
            StringRef change;
            if (event.GetStringMember("change", change)) {
                result.m_change = FromUtf8(change);
            }
        }
    } catch (const ScriptStopped&) {
        // A fresh result is returned so that nothing half-read from a stopped engine gets out.
        return KeystrokeResult();
    }
    return result;
}

FieldChangeSet RunValidateAndCalculate(const PDF::Field& field, const SDF::Obj* value) {
    if (field.GetType() == PDF::Field::e_choice && SDF::ObjIsArray(value)) {
        // kNeverRunScripts matters here: with scripts allowed, SetFieldValueObj could call this
        // function again without end.
        return SetFieldValueObj(field, value, kNeverRunScripts);
    }
    SDF::SDFDoc* doc = field.GetSDFObj()->GetDoc();
    SDF::DocScriptState& state = EnsureScriptContext(*doc);
    // A unique_lock, because the keystroke step below has to give the mutex back for a while.
    std::unique_lock<std::mutex> lock(state.m_mutex);
    ScriptHeap* heap = UsableHeap(state);
    if (heap == nullptr) {
        return FieldChangeSet();
    }
    try {
        const std::string name = Utf8(field.GetFullyQualifiedName());
        const UString text = field.GetValueAsString(value);
        const UString export_value = field.GetExportValue(text);
        const std::string new_value = Utf8(export_value.IsEmpty() ? text : export_value);
        // These names differ from the "name" and "value" globals of the keystroke event, so the
        // value to be set survives that event.
        PutGlobalString(*heap, "update_name", name);
        PutGlobalString(*heap, "update_value", new_value);
        EvaluateAndDrop(*heap,
                        "var field = annotationManager.fieldManager.getField(update_name); var "
                        "has_field = Boolean(field);");
        if (!GetGlobalBool(*heap, "has_field")) {
            PDF::Field target = field;
            if (target.SetValue(value, true)) {
                FieldChangeSet changes;
                changes.m_changed_fields.push_back(field);
                return changes;
            }
        }
        bool accepted = true;
        if (SDF::Obj* keystroke = field.GetTriggerAction(PDF::Action::e_keystroke)) {
            // RunKeystrokeEvent locks the same mutex itself and would deadlock if it were still
            // held here.
            lock.unlock();
            KeystrokeRecord record;
            record.m_name = field.GetFullyQualifiedName();
            record.m_value = StdStringToUString(new_value);
            accepted = RunKeystrokeEvent(keystroke, record, true).m_rc;
            lock.lock();
            // While unlocked, the heap may have been stopped or replaced, so the old pointer must
            // not be used again.
            heap = UsableHeap(state);
            if (heap == nullptr) {
                return FieldChangeSet();
            }
        }
        // A refused keystroke skips the setting of the value, yet the updated fields are still
        // collected below, as the handler may have changed other fields.
        if (accepted) {
            if (field.GetTriggerAction(PDF::Action::e_validate) != nullptr) {
                EvaluateAndDrop(*heap,
                                "var v_event = window.Core.Annotations.Forms.PDFJS.Events.Field."
                                "create('Validate',field, {'value': update_value}); ");
                // The value is taken from the event and not from update_value, since the validate
                // handler may have replaced it.
                EvaluateAndDrop(*heap,
                                "field.triggerAction('V',v_event); "
                                "if(v_event[\"rc\"]){field.setValue(v_event[\"value\"]);}");
            } else {
                EvaluateAndDrop(*heap, "field.setValue(update_value);");
            }
        }
        return ApplyUpdatedFields(*heap, *doc, FieldChangeSet(), &field);
    } catch (const ScriptStopped&) {
        return FieldChangeSet();
    }
}

// The caller holds the state's mutex. As an example, {"total":{"value":12.5,"display":2}} passes
// "12.5" to the field "total", clears its Print flag and appends it to the changes.
FieldChangeSet ApplyUpdatedFields(ScriptHeap& heap, SDF::SDFDoc& doc, FieldChangeSet changes,
                                  const PDF::Field* triggering) {
    const std::string json = EvaluateToText(heap, "obj_2_json(updatedFields); ");
    // Emptied as soon as it is read, so the next event does not apply these entries a second time.
    EvaluateAndDrop(heap, "updatedFields = {};");
    JsonDocument updated(StringRef(json.c_str()));
    const UString triggering_name =
        triggering != nullptr ? triggering->GetFullyQualifiedName() : UString();
    for (const StringRef member : updated.GetMemberNames()) {
        const UString name = FromUtf8(member);
        PDF::Field field;
        // The triggering field is used as it was given, without a search by name.
        if (triggering != nullptr && triggering_name.IsEqual(name)) {
            field = *triggering;
        } else {
            const PDF::FieldTreeIterator found = PDF::FindFieldByFullName(doc, name);
            if (!found.IsEnd()) {
                field = found.Current();
            }
        }
        if (field.IsEmpty() || !field.IsValid()) {
            continue;
        }
        JsonValue entry_value;
        // An entry that is no object still lists its field as changed, though there is nothing to
        // write.
        if (updated.GetValue(member, entry_value) != kJsonObject) {
            changes.m_changed_fields.push_back(field);
            continue;
        }
        const JsonDocument entry(entry_value.node);
        JsonValue value;
        const JsonValueKind kind = entry.GetValue(StringRef("value"), value);
        if (entry.FindMember(StringRef("value"))) {
            ApplyValue(heap, field, kind, value);
        }
        JsonValue display;
        if (entry.GetValue(StringRef("display"), display) == kJsonNumber) {
            ApplyDisplay(field, display.number);
        }
        changes.m_changed_fields.push_back(field);
    }
    TakeRequestedPageNumber(heap, changes);
    return changes;
}

}  // namespace JS
}  // namespace qel
