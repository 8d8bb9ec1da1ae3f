// The formatting of a text field's value for display: its Format action run by the document's
// form scripts, or, without scripts, a number-format call of the action read and done natively.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "Common/UString.h"

namespace qel {
namespace PDF {

class Field;

// What the formatting asks of a document's script engine, which the form-script library gives.
// Values reach scripts only as globals; no outside text is spliced into a source text.
class FormScriptContext {
public:
    virtual ~FormScriptContext() = default;
    // The engine's lock, held for the whole formatting; asked for once, before the other calls.
    virtual std::mutex& GetMutex() = 0;
    // Stores the UTF-8 text as the global string `name`.
    virtual void SetGlobalString(const char* name, const std::string& value) = 0;
    // The global `name` read as a boolean.
    virtual bool GetGlobalBool(const char* name) = 0;
    // Evaluates the source; a script error is caught and dropped by the engine glue.
    virtual void Evaluate(const char* source) = 0;
    // Evaluates the source and gives its value as a UTF-8 string (empty after an error).
    virtual std::string EvaluateToString(const char* source) = 0;
};

// The text the field's Format action makes of its value in the document's scripts: the field's
// value as text when it has no Format script, when the scripts do not know the field, or when
// their answer holds no "value". The form-script library runs it for the format event of the
// field appearances (SDF::DocumentServices::m_run_field_format_script).
UString RunFieldFormatScript(const Field& field, FormScriptContext& scripts);

// The value formatted by the field's Format action when that is a call
// AFNumber_Format(decimals, separators, negative style, currency style, currency, before) of
// six arguments; the value unchanged otherwise. Bad arguments warn and give the value.
UString JsFormatText(const Field& field, const UString& value);

// The number of the value text written with the decimals and separator style of the arguments
// (0 "en_US" 1,234.50; 1 plain 1234.50; 2 "de_DE" 1.234,50; 3 plain with a decimal comma) and
// the currency before or after it. A value with both a comma and a period stays as it is.
// Raises std::invalid_argument for arguments that are no numbers or out of range; a locale the
// system lacks warns and gives the value.
std::string AFNumber_Format(const std::string& value, const std::vector<std::string>& arguments);

}  // namespace PDF
}  // namespace qel
