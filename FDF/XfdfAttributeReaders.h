// Readers of XFDF attribute values that make small PDF objects: submit-form, hide and
// reset-form action attributes, the lock dictionary of a signature field, field and widget flag
// words, and the font name and size of a default-appearance string. They keep no state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Common/StringRef.h"

namespace qel {
namespace SDF {
class Obj;
}

namespace FDF {

// The words of `text` cut at every `separator`, in order: two separators in a row give an empty
// word, a separator at the end gives none after it, and the empty text gives no word.
std::vector<std::string> SplitString(StringRef text, char separator);

// The attributes (Expat's list: name, value, ..., a null name) of a field-level submit-form
// action's "submit-form" element (which also puts "S" /SubmitForm) or of an "ffield" inside it
// (whose "name" joins "Fields").
void ReadSubmitFormAttributes(SDF::Obj& action, StringRef element, const char** attributes);
// ORs into `flags` the bit of every blank-separated word of the submit-form flag table.
void ReadSubmitFlagWords(StringRef text, std::uint32_t& flags);
// The attributes of a hide, submit-form or reset-form element met as an annotation action
// ("H", "T", "F", "Flags", "Fields").
void ReadActionAttributes(SDF::Obj& action, const char** attributes, StringRef element);
// A new "Lock" dictionary of the dictionary from the attributes of a "lock" element.
void ReadFieldLock(SDF::Obj& dict, const char** attributes);
// ORs into `flags` the bit of every blank-separated word of the field flag table (whole words,
// case-sensitive).
void ReadFieldFlagWords(StringRef text, std::uint32_t& flags);
// "F" of the annotation from widget flag words: 4 (print) changed by each blank-separated word.
void ReadWidgetFlagWords(SDF::Obj& annot, StringRef text);
// The font name of a default-appearance string (the text from just after its first "/" to the
// blank before the operand of its first "Tf" that is not its first word) and, in `size`, that
// operand; the empty string with `size` unchanged when the object is none or no string, or has
// no such "Tf".
std::string ParseDAFontAndSize(const SDF::Obj* da, double& size);

}  // namespace FDF
}  // namespace qel
