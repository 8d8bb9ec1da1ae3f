// Field value formatting: the form scripts' Format action, and the native number format.
#include "PDF/Annots/FieldFormat.h"

#include <cctype>
#include <iomanip>
#include <locale>
#include <sstream>
#include <stdexcept>

#include "Common/JsonDocument.h"
#include "Common/Warning.h"
#include "PDF/Forms/Field.h"
#include "PDF/Navigation/Action.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

namespace {

constexpr const char* kFile = "PDF/FieldRefresh";
// More decimals than a double holds only make the text longer; a larger count is refused.
constexpr int kMaxDecimals = 100;

// The /JS string of the node's Format action (/AA /F), or none.
SDF::Obj* FormatScriptOf(SDF::Obj* node) {
    // A script counts here when it is held as a string. A missing entry on the path or a /JS of
    // another type, such as a stream, gives null.
    SDF::Obj* js = SDF::ObjIsDict(node) ? node->FindObjWithPath("AA/F/JS") : nullptr;
    return js != nullptr && js->IsString() ? js : nullptr;
}

// The Format script of the field: its only-kid parent's for a text field, else its own.
SDF::Obj* FindFormatScript(const Field& field) {
    // A text field's parent with exactly one kid is asked first, and its script wins over the
    // node's own. With another number of kids, or when that parent has no script, the node's own
    // entry decides.
    SDF::Obj* node = field.GetSDFObj();
    SDF::Obj* parent = node->FindObj(SDF::Name("Parent"));
    if (SDF::ObjIsDict(parent) && field.IsTextField()) {
        SDF::Obj* kids = parent->FindObj(SDF::Name("Kids"));
        if (SDF::ObjIsArray(kids) && kids->Size() == 1) {
            if (SDF::Obj* js = FormatScriptOf(parent)) {
                return js;
            }
        }
    }
    return FormatScriptOf(node);
}

// Gives 0 to 15, or -1 for any other character, so Unescape can use the sign to find where a run
// of digits ends; 'b' gives 11.
int HexDigit(Unicode u) {
    if (u >= '0' && u <= '9') {
        return u - '0';
    }
    if (u >= 'a' && u <= 'f') {
        return u - 'a' + 10;
    }
    if (u >= 'A' && u <= 'F') {
        return u - 'A' + 10;
    }
    return -1;
}

// The script text with its backslash escapes read.
UString Unescape(const UString& script) {
    UString out;
    const std::uint32_t n = script.GetLength();
    for (std::uint32_t i = 0; i < n; ++i) {
        const Unicode u = script.GetAt(i);
        if (u != '\\') {
            out.PushBack(u);
            continue;
        }
        if (i + 1 >= n) {
            out.PushBack(u);
            break;
        }
        const Unicode next = script.GetAt(i + 1);
        if (next == 'u' && i + 5 < n) {
            std::uint32_t value = 0;
            std::uint32_t read = 0;
            std::uint32_t j = i + 2;
            while (read < 4 && HexDigit(script.GetAt(j)) >= 0) {
                // The value grows from the left: 20AC gives 2, 32, 522 and then 8364.
                value = value * 16 + static_cast<std::uint32_t>(HexDigit(script.GetAt(j)));
                ++read;
                ++j;
            }
            if (read == 4) {
                out.PushBack(static_cast<Unicode>(value));
            } else {
                // With fewer than four digits this is no escape: what was read is written back,
                // and reading goes on at the character that stopped the digits.
                out.PushBack('\\');
                out.PushBack('u');
                for (std::uint32_t k = i + 2; k < j; ++k) {
                    out.PushBack(script.GetAt(k));
                }
            }
            // j is the first unread character, and the loop's own ++i steps onto it.
            i = j - 1;
        } else if (next == 'n') {
            // Character 13 is a carriage return, which IsSpace counts as white space, so ParseCall
            // skips it outside quotes.
            out.PushBack(13);
            ++i;
        } else if (next == '\\' || next == '\'' || next == '"') {
            out.PushBack(next);
            ++i;
        } else {
            out.PushBack(u);
            out.PushBack(next);
            ++i;
        }
    }
    return out;
}

bool IsSpace(Unicode u) {
    return u == ' ' || u == '\t' || u == '\r' || u == '\n' || u == '\f' || u == '\v';
}

bool IsLetter(Unicode u) {
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// A call read from the text: its function name and at most six argument texts.
struct ParsedCall {
    std::string m_name;
    std::vector<UString> m_arguments;
};

// Reads in two states: words up to the first parenthesis that follows one, then arguments. The
// last word before that parenthesis is the name, so "x = AFNumber_Format(2, 0)" gives
// AFNumber_Format with "2" and "0".
ParsedCall ParseCall(const UString& text) {
    ParsedCall call;
    bool in_arguments = false;
    bool in_name = false;
    const std::uint32_t n = text.GetLength();
    for (std::uint32_t i = 0; i < n; ++i) {
        const Unicode u = text.GetAt(i);
        if (!in_arguments) {
            if (IsSpace(u)) {
                in_name = false;
            } else if (u == '(' && !call.m_name.empty()) {
                in_arguments = true;
                // The first argument exists from here on, which keeps back() valid below; empty
                // parentheses therefore count as one empty argument.
                call.m_arguments.emplace_back();
            } else if (IsLetter(u) || (in_name && ((u >= '0' && u <= '9') || u == '_'))) {
                if (!in_name) {
                    call.m_name.clear();
                    in_name = true;
                }
                call.m_name.push_back(static_cast<char>(u));
            } else {
                in_name = false;
            }
            continue;
        }
        if (IsSpace(u)) {
            continue;
        }
        // Quoted text is taken whole, with its spaces, commas and parentheses, up to the next
        // quote of the same kind. i then rests on that quote, and the loop steps over it.
        if (u == '"' || u == '\'') {
            std::uint32_t j = i + 1;
            while (j < n && text.GetAt(j) != u) {
                call.m_arguments.back().PushBack(text.GetAt(j));
                ++j;
            }
            i = j;
        } else if (u == ',') {
            // A comma after the sixth argument ends the reading, so the count stays at 6.
            if (call.m_arguments.size() == 6) {
                break;
            }
            call.m_arguments.emplace_back();
        } else if (u == ')') {
            break;
        } else {
            call.m_arguments.back().PushBack(u);
        }
    }
    if (!in_arguments) {
        call.m_arguments.clear();
    }
    return call;
}

// The locale's number text of the value, or an empty text with a warning when the system has
// no such locale.
bool FormatInLocale(double number, int decimals, const char* locale_name, std::string& out) {
    std::ostringstream text;
    // With a null name the stream keeps the global C++ locale, which is the classic one unless the
    // program has set another.
    if (locale_name != nullptr) {
        try {
            text.imbue(std::locale(locale_name));
        } catch (const std::runtime_error&) {
            const std::string message =
                std::string("Locale '") + locale_name +
                "' is not supported by the OS, preventing data formatting in PDF form fields. "
                "Please add the locale support to your operating system or enable JavaScript in "
                "the Quenlo SDK.";
            Common::ReportWarning("false", 0, kFile, "AFNumber_Format", message.c_str());
            return false;
        }
    }
    text << std::fixed << std::setprecision(decimals) << number;
    out = text.str();
    return true;
}

// Text without a leading number makes stoi raise std::invalid_argument, which passes through. A
// number too large for an int is turned into the same type, so callers have one exception to
// catch.
int ReadInteger(const std::string& text) {
    try {
        return std::stoi(text);
    } catch (const std::out_of_range& e) {
        Common::ReportWarning("false", 0, kFile, "AFNumber_Format", e.what());
        throw std::invalid_argument(e.what());
    }
}

}  // namespace

// The caller must pass at least six arguments, as a[5] is read unchecked; a[2] and a[3] are not
// used. For example, "1234,5" with 2 decimals, style 0, currency "$" and "true" gives "$1,234.50".
std::string AFNumber_Format(const std::string& value, const std::vector<std::string>& a) {
    // Any text but "false" and "0" puts the currency before the number, an empty text too.
    const bool before = !(a[5] == "false" || a[5] == "0");
    const int decimals = ReadInteger(a[0]);
    const int style = ReadInteger(a[1]);
    if (decimals < 0 || decimals > kMaxDecimals || style < 0 || style > 3) {
        throw std::invalid_argument("Form field formatting function argument is out of range");
    }
    const bool comma = value.find(',') != std::string::npos;
    const bool period = value.find('.') != std::string::npos;
    if (comma && period) {
        return value;
    }
    std::string number_text = value;
    // Without a period a comma is read as the decimal mark, so "1234,5" becomes 1234.5.
    if (comma) {
        for (char& c : number_text) {
            c = c == ',' ? '.' : c;
        }
    }
    double number = 0;
    // A value that holds no number raises std::invalid_argument from stod, which JsFormatText
    // answers with a warning and the unformatted value.
    try {
        number = std::stod(number_text);
    } catch (const std::out_of_range& e) {
        Common::ReportWarning("false", 0, kFile, "AFNumber_Format", e.what());
        throw std::invalid_argument(e.what());
    }
    const char* locale_name = style == 0 ? "en_US" : style == 2 ? "de_DE" : nullptr;
    std::string formatted;
    if (!FormatInLocale(number, decimals, locale_name, formatted)) {
        return value;
    }
    if (style == 3) {
        for (char& c : formatted) {
            c = c == '.' ? ',' : c;
        }
    }
    if (!a[4].empty()) {
        formatted = before ? a[4] + formatted : formatted + a[4];
    }
    return formatted;
}

UString JsFormatText(const Field& field, const UString& value) {
    SDF::Obj* js = FindFormatScript(field);
    UString script;
    if (js != nullptr) {
        js->GetAsPDFText(script);
    }
    if (script.IsEmpty()) {
        return value;
    }
    // Escapes must be read before the call is parsed, so that a quote written as \" reaches
    // ParseCall as a plain quote.
    const ParsedCall call = ParseCall(Unescape(script));
    if (call.m_name != "AFNumber_Format" || call.m_arguments.size() != 6) {
        return value;
    }
    std::vector<std::string> arguments;
    for (const UString& argument : call.m_arguments) {
        arguments.push_back(argument.ConvertToUtf8());
    }
    try {
        return UString(StringRef(AFNumber_Format(value.ConvertToUtf8(), arguments)));
    } catch (const std::invalid_argument&) {
        const std::string message = "Invalid arguments in '" +
                                    field.GetFullyQualifiedName().ConvertToUtf8() +
                                    "' form field formatter function: " + script.ConvertToUtf8();
        Common::ReportWarning("false", 0, kFile, "JsFormatText", message.c_str());
        return value;
    }
}

UString RunFieldFormatScript(const Field& field, FormScriptContext& scripts) {
    const UString plain = field.GetValueAsString(field.GetValue());
    SDF::Obj* action = field.GetTriggerAction(Action::e_format);
    if (!SDF::ObjIsDict(action) || action->IsFree() ||
        action->FindObj(SDF::Name("JS")) == nullptr) {
        return plain;
    }
    // The script globals below are shared by all fields that use this context. The lock is held
    // until the answer is read, or another formatting could replace them between two steps.
    const std::lock_guard<std::mutex> lock(scripts.GetMutex());
    scripts.SetGlobalString("val", plain.ConvertToUtf8());
    scripts.SetGlobalString("name", field.GetFullyQualifiedName().ConvertToUtf8());
    scripts.Evaluate(
        "var field = annotationManager.fieldManager.getField(name); var has_field = "
        "Boolean(field);");
    if (!scripts.GetGlobalBool("has_field")) {
        return plain;
    }
    // From here each script reads a global that the one before it has set, so their order matters:
    // the event is made, triggered, and then read.
    scripts.Evaluate(
        "var f_event = window.Core.Annotations.Forms.PDFJS.Events.Field.create('Format',field,{"
        "'value': val});");
    scripts.Evaluate("field.triggerAction('F',f_event);");
    // The value is copied into a new object, so that the JSON text holds this one member and not
    // the rest of the event.
    scripts.Evaluate("var Acroforms_event = {}; Acroforms_event.value = f_event.value;");
    const std::string answer = scripts.EvaluateToString("obj_2_json(Acroforms_event)");
    JsonDocument json{StringRef(answer)};
    StringRef text;
    if (json.IsRootObject() && json.GetStringMember(StringRef("value"), text)) {
        return UString(text);
    }
    return plain;
}

}  // namespace PDF
}  // namespace qel
