// Form events run by the document's script engine: the keystroke event, the validate-then-
// calculate sequence of a new field value, and the calculate pass that writes the script's
// updated fields back into the document.
#pragma once

#include <cstdint>

#include "Common/UString.h"
#include "JS/FieldChangeSet.h"
#include "PDF/Forms/Field.h"

namespace qel {
namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace JS {

class ScriptHeap;

struct KeystrokeRecord {
    UString m_name;
    UString m_value;
    UString m_change;
    std::int32_t m_sel_start = 0;
    std::int32_t m_sel_end = 0;
};

struct KeystrokeResult {
    bool m_rc = true;
    UString m_change;
};

// Runs the field's keystroke script on the record through the built-in script; the action
// only names the document. rc true and no change when the script says nothing (or the
// engine is stopped). Errors of the context's creation pass.
KeystrokeResult RunKeystrokeEvent(SDF::Obj* action, const KeystrokeRecord& record,
                                  bool will_commit);

// Gives the field the value through its scripts: keystroke, then validate (which sets the
// value when it accepts it), then the calculation; the document changes as the script's
// updated fields say. A choice field given an array, and a field the script does not know,
// are set directly. An engine that stops on the way ends the event with what was applied.
FieldChangeSet RunValidateAndCalculate(const PDF::Field& field, const SDF::Obj* value);

// Applies the script's "updatedFields" (then empties it) to the document: values as field
// texts (numbers rounded to six decimals) or button states, "display" as widget flags; each
// listed field that exists is appended to the changes. Then takes the requested page.
FieldChangeSet ApplyUpdatedFields(ScriptHeap& heap, SDF::SDFDoc& doc, FieldChangeSet changes,
                                  const PDF::Field* triggering);

}  // namespace JS
}  // namespace qel
