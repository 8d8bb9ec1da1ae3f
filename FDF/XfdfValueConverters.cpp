/*
 * Converts the texts of single XFDF attributes into entries of a PDF dictionary, with one function
 * per attribute and a common signature of parser, dictionary and text. Some of them also use the
 * parser: the subtype of m_annot changes how line endings and colors are stored, m_doc receives
 * new border styles, and the widget index and rotation are stored in the parser itself. Attributes
 * that share an entry, such as the two ends of a line or the width and style of a border, add to
 * what an earlier call made, so they may come in either order.
 */
#include "FDF/XfdfValueConverters.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Common/Exception.h"
#include "FDF/Private/XFDFText.h"
#include "FDF/XfdfAttributeReaders.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace FDF {

namespace {

// Copies the text because strtod needs a terminating null. Text that does not start with a number
// gives 0, and anything after the number is ignored, so "12pt" gives 12.
double ParseNumber(StringRef text) {
    const std::string copy = text.ToString();
    return std::strtod(copy.c_str(), nullptr);
}

bool Equals(StringRef text, const char* word) {
    return text == StringRef(word);
}

// Whether some occurrence of `word` in `text` satisfies `accept` (given its position).
template <class tAccept>
bool FindWord(const std::string& text, const char* word, tAccept accept) {
    // Goes on one character after a refused occurrence, so in "lockedcontents,locked" the match at
    // 0 can fail and the one at 15 still count.
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        if (accept(at)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Searches for each word in the whole text instead of cutting it at the commas, so words contained
// in longer ones need the extra tests below. For example, "print,lockedcontents,locked" gives 4 +
// 512 + 128 = 644. "F" is written even when the sum is 0.
void ConvertXfdfFlags(XFDFParser&, SDF::Obj& dict, StringRef text) {
    const std::string t = text.ToString();
    const auto anywhere = [](std::size_t) { return true; };
    struct Flag {
        const char* word;
        int value;
    };
    static const Flag kPlain[] = {
        {"invisible", 1}, {"hidden", 2},    {"print", 4},          {"nozoom", 8},
        {"norotate", 16}, {"readonly", 64}, {"togglenoview", 256}, {"lockedcontents", 512},
    };
    int flags = 0;
    for (const Flag& flag : kPlain) {
        if (FindWord(t, flag.word, anywhere)) {
            // Adding works like OR here: each flag is tested once, however often its word occurs,
            // and no two share a bit.
            flags += flag.value;
        }
    }
    // "togglenoview" ends in this word, so it counts only at the start of the text or right after
    // a comma. The test for 0 comes first to keep t[at - 1] inside the text.
    if (FindWord(t, "noview", [&](std::size_t at) { return at == 0 || t[at - 1] == ','; })) {
        flags += 32;
    }
    const std::size_t locked_length = std::strlen("locked");
    // "lockedcontents" begins with this word, so it counts only when the text ends or a comma
    // follows. The test of the size comes first for the same reason as above.
    if (FindWord(t, "locked", [&](std::size_t at) {
            const std::size_t end = at + locked_length;
            return end == t.size() || t[end] == ',';
        })) {
        flags += 128;
    }
    dict.PutNumber("F", flags);
}

void ConvertXfdfJustification(XFDFParser&, SDF::Obj& dict, StringRef text) {
    // Left-justified is the result for any text not matched below, and "Q" is always written.
    int q = 0;
    if (Equals(text, "Right-justified") || Equals(text, "right")) {
        q = 2;
    } else if (Equals(text, "Centered") || Equals(text, "centered")) {
        q = 1;
    }
    dict.PutNumber("Q", q);
}

void ConvertXfdfPage(XFDFParser&, SDF::Obj& dict, StringRef text) {
    // Stored one lower than written: "3" becomes 2.
    dict.PutNumber("Page", ParseNumber(text) - 1);
}

void ConvertXfdfIntensity(XFDFParser&, SDF::Obj& dict, StringRef text) {
    // ConvertXfdfBorderStyle puts the cloudy style into this same dictionary, so an existing one
    // is extended and not replaced.
    SDF::Obj* border_effect = dict.FindObj(SDF::Name("BE"));
    if (border_effect == nullptr) {
        border_effect = dict.PutDict("BE");
    }
    border_effect->PutNumber("I", ParseNumber(text));
}

void ConvertXfdfReplyType(XFDFParser&, SDF::Obj& dict, StringRef text) {
    std::string name = text.ToString();
    // Brings the text to the capitalization of a PDF name: "group" becomes /Group and "r" becomes
    // /R. Bytes other than ASCII letters stay as they are.
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (i == 0 && c >= 'a' && c <= 'z') {
            name[i] = static_cast<char>(c - 'a' + 'A');
        } else if (i != 0 && c >= 'A' && c <= 'Z') {
            name[i] = static_cast<char>(c - 'A' + 'a');
        }
    }
    dict.PutName("RT", name.c_str());
}

void ConvertXfdfSymbol(XFDFParser&, SDF::Obj& dict, StringRef text) {
    dict.PutName("Sy", Equals(text, "paragraph") ? "P" : "None");
}

void ConvertXfdfAppearanceState(XFDFParser&, SDF::Obj& dict, StringRef text) {
    // This word stands for no explicit state, so an "AS" already in the dictionary is left as it
    // is.
    if (Equals(text, "_DEFAULT")) {
        return;
    }
    dict.PutName("AS", text.ToString().c_str());
}

namespace {

bool IsFreeText(XFDFParser& parser) {
    return parser.m_annot != nullptr && HasName(*parser.m_annot, "Subtype", "FreeText");
}

// Stores one end of the line, with index 0 for the head and 1 for the tail. The subtype is taken
// from the parser's annotation, not from the dictionary, so m_annot must be set before this runs
// for a free text annotation.
void ConvertLineEnding(XFDFParser& parser, SDF::Obj& dict, StringRef text, std::uint32_t index) {
    const std::string name = text.ToString();
    if (IsFreeText(parser)) {
        // A free text annotation has a single name as its "LE" and no pair, so the tail is
        // dropped.
        if (index == 0) {
            dict.PutName("LE", name.c_str());
        }
        return;
    }
    if (SDF::Obj* endings = dict.FindObj(SDF::Name("LE"))) {
        endings->GetAt(index)->SetName(name.c_str());
        return;
    }
    SDF::Obj* endings = dict.PutArray("LE");
    // Both places are filled at once, so that the other end's call finds an element to overwrite.
    // A tail "OpenArrow" that comes first gives [/None /OpenArrow], and a later head replaces only
    // the /None.
    const std::string first = index == 0 ? name : "None";
    const std::string second = index == 0 ? "None" : name;
    endings->PushBackName(first.c_str(), static_cast<std::uint32_t>(first.size()));
    endings->PushBackName(second.c_str(), static_cast<std::uint32_t>(second.size()));
}

void ConvertCaptionOffset(SDF::Obj& dict, StringRef text, std::uint32_t index) {
    SDF::Obj* offsets = dict.FindObj(SDF::Name("CO"));
    // Starts with both offsets at 0, so either attribute can come first or alone and GetAt(index)
    // finds its element.
    if (offsets == nullptr) {
        offsets = dict.PutArray("CO");
        offsets->PushBackNumber(0);
        offsets->PushBackNumber(0);
    }
    offsets->GetAt(index)->SetNumber(ParseNumber(text));
}

}  // namespace

void ConvertXfdfHead(XFDFParser& parser, SDF::Obj& dict, StringRef text) {
    ConvertLineEnding(parser, dict, text, 0);
}

void ConvertXfdfTail(XFDFParser& parser, SDF::Obj& dict, StringRef text) {
    ConvertLineEnding(parser, dict, text, 1);
}

void ConvertXfdfCaptionOffsetH(XFDFParser&, SDF::Obj& dict, StringRef text) {
    ConvertCaptionOffset(dict, text, 0);
}

void ConvertXfdfCaptionOffsetV(XFDFParser&, SDF::Obj& dict, StringRef text) {
    ConvertCaptionOffset(dict, text, 1);
}

namespace {

constexpr const char* kFile = "FDF/XFDFParser";

bool IsStreamWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\0';
}

// The length of the number at the start of `text` as a content stream writes one: a sign,
// digits and at most one point, with at least one digit; 0 when there is none.
std::size_t NumberLength(const char* text, std::size_t size) {
    std::size_t at = 0;
    if (at < size && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    bool digits = false;
    bool point = false;
    // An exponent is not part of the number: "1e5" has length 1. A second point ends it too, so
    // "1.2.3" has length 3, while "-.5" counts whole and a lone "." gives 0.
    for (; at < size; ++at) {
        if (text[at] >= '0' && text[at] <= '9') {
            digits = true;
        } else if (text[at] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    return digits ? at : 0;
}

// "BS" of the dictionary, made as a new indirect dictionary of the reader's document.
SDF::Obj* FindOrAddBorderStyle(XFDFParser& parser, SDF::Obj& dict) {
    // Dashes, width and style all come through here, so whichever is read first makes the
    // dictionary and the others add to it.
    if (SDF::Obj* found = dict.FindObj(SDF::Name("BS"))) {
        return found;
    }
    SDF::Obj* border = parser.m_doc.AddObj(new SDF::Dict());
    dict.Put(SDF::Name("BS"), border);
    return border;
}

void PutNumberList(SDF::Obj& dict, const char* key, StringRef text, bool semicolons) {
    // The array is put in before the text is read, so text without a number leaves an empty array
    // under the key.
    AppendXfdfNumbers(*dict.PutArray(key), text, semicolons);
}

// The pair of hexadecimal digits at `at` (one digit, or none, at the end of the text) over 255;
// 0 when they are no hexadecimal number.
double ColorComponent(const std::string& text, std::size_t at) {
    const std::string pair = text.substr(at, 2);
    return static_cast<double>(std::strtoul(pair.c_str(), nullptr, 16)) / 255;
}

// "#RRGGBB" as three components; a text of five or six characters gives its blue part from the
// digit that is there, or 0.
void PutColor(XFDFParser& parser, SDF::Obj& dict, StringRef text, const char* key) {
    const std::string value = text.ToString();
    // The last component starts at position 5, and substr throws its own exception for a position
    // beyond the size. With five characters that position is just the end and the pair is empty.
    if (value.size() < 5) {
        throw Common::FormatException("value.size() >= 5", 612, kFile, "ConvertColor",
                                      "Invalid color value");
    }
    // The first character is skipped without being looked at. "#FF8000" gives 1, 128 / 255 (about
    // 0.502) and 0.
    const double rgb[3] = {ColorComponent(value, 1), ColorComponent(value, 3),
                           ColorComponent(value, 5)};
    // For a redaction the plain color goes under "OC" as well as "C"; the other color keys are
    // stored once whatever the subtype.
    const bool redact = std::strcmp(key, "C") == 0 && parser.m_annot != nullptr &&
                        HasName(*parser.m_annot, "Subtype", "Redact");
    for (const char* target : {key, redact ? "OC" : nullptr}) {
        if (target == nullptr) {
            continue;
        }
        SDF::Obj* color = dict.PutArray(target);
        for (double component : rgb) {
            color->PushBackNumber(component);
        }
    }
}

}  // namespace

// Appends numbers until something else is met, keeping those already read. With semicolons
// "10,20;30" gives three numbers; without, it stops after 20.
void AppendXfdfNumbers(SDF::Obj& array, StringRef text, bool semicolons) {
    const char* data = text.Data();
    const std::size_t size = text.Length();
    std::size_t at = 0;
    for (;;) {
        while (at < size && IsStreamWhiteSpace(data[at])) {
            ++at;
        }
        const std::size_t length = NumberLength(data + at, size - at);
        if (length == 0) {
            return;
        }
        // Only the measured characters are handed over, so strtod cannot read on into an exponent
        // or a hexadecimal form that NumberLength left out.
        array.PushBackNumber(std::strtod(std::string(data + at, length).c_str(), nullptr));
        at += length;
        // At most one separator is skipped, and only directly after a number, so two commas in a
        // row end the list. White space alone also separates numbers.
        if (at < size && (data[at] == ',' || (semicolons && data[at] == ';'))) {
            ++at;
        }
    }
}

void ConvertXfdfColor(XFDFParser& parser, SDF::Obj& dict, StringRef text) {
    PutColor(parser, dict, text, "C");
}

void ConvertXfdfInteriorColor(XFDFParser& parser, SDF::Obj& dict, StringRef text) {
    PutColor(parser, dict, text, "IC");
}

void ConvertXfdfUnredactedColor(XFDFParser& parser, SDF::Obj& dict, StringRef text) {
    PutColor(parser, dict, text, "AFC");
}

void ConvertXfdfTextColor(XFDFParser& parser, SDF::Obj& dict, StringRef text) {
    PutColor(parser, dict, text, "TextColor");
}

void ConvertXfdfRect(XFDFParser&, SDF::Obj& dict, StringRef text) {
    PutNumberList(dict, "Rect", text, false);
}

void ConvertXfdfFringe(XFDFParser&, SDF::Obj& dict, StringRef text) {
    PutNumberList(dict, "RD", text, false);
}

void ConvertXfdfCoords(XFDFParser&, SDF::Obj& dict, StringRef text) {
    PutNumberList(dict, "QuadPoints", text, false);
}

void ConvertXfdfCallout(XFDFParser&, SDF::Obj& dict, StringRef text) {
    // Callout points may be divided by semicolons, unlike the other lists here.
    PutNumberList(dict, "CL", text, true);
}

void ConvertXfdfLineStart(XFDFParser&, SDF::Obj& dict, StringRef text) {
    SDF::Obj* line = dict.FindObj(SDF::Name("L"));
    if (line == nullptr) {
        PutNumberList(dict, "L", text, false);
        return;
    }
    // An "L" that is there already came from the line's end, whose point is needed below; anything
    // without two elements is left untouched.
    if (!line->IsArray() || line->Size() < 2) {
        return;
    }
    // Read before PutArray puts a new array under the same key. With "L" as [30 40] and the text
    // "10,20" the result is [10 20 30 40].
    const double end_x = line->GetAt(0)->GetNumber();
    const double end_y = line->GetAt(1)->GetNumber();
    SDF::Obj* points = dict.PutArray("L");
    AppendXfdfNumbers(*points, text, false);
    points->PushBackNumber(end_x);
    points->PushBackNumber(end_y);
}

void ConvertXfdfLineEnd(XFDFParser&, SDF::Obj& dict, StringRef text) {
    SDF::Obj* line = dict.FindObj(SDF::Name("L"));
    if (line == nullptr) {
        line = dict.PutArray("L");
    }
    // Appending is right in both orders: after the start it completes the four numbers, and before
    // it these two wait for ConvertXfdfLineStart to move them behind its own.
    AppendXfdfNumbers(*line, text, false);
}

void ConvertXfdfDashes(XFDFParser& parser, SDF::Obj& dict, StringRef text) {
    PutNumberList(*FindOrAddBorderStyle(parser, dict), "D", text, false);
}

void ConvertXfdfBorderWidth(XFDFParser& parser, SDF::Obj& dict, StringRef text) {
    FindOrAddBorderStyle(parser, dict)->PutNumber("W", ParseNumber(text));
}

void ConvertXfdfBorderStyle(XFDFParser& parser, SDF::Obj& dict, StringRef text) {
    // Cloudy is a border effect in PDF and not a border style, so it goes to "BE", next to the
    // intensity, and "BS" is not touched.
    if (Equals(text, "cloudy")) {
        FindOrPutDict(dict, "BE")->PutName("S", "C");
        return;
    }
    struct Style {
        const char* lower;
        const char* word;
        const char* name;
    };
    static const Style kStyles[] = {{"solid", "Solid", "S"},
                                    {"dash", "Dashed", "D"},
                                    {"bevelled", "Beveled", "B"},
                                    {"inset", "Inset", "I"},
                                    {"underline", "Underline", "U"}};
    const char* name = "";
    for (const Style& style : kStyles) {
        // Either spelling is accepted, but only with exact case: "dash" and "Dashed" both give /D.
        if (Equals(text, style.lower) || Equals(text, style.word)) {
            name = style.name;
            break;
        }
    }
    FindOrAddBorderStyle(parser, dict)->PutName("S", name);
}

void ConvertXfdfWidgetFlags(XFDFParser&, SDF::Obj& dict, StringRef text) {
    ReadWidgetFlagWords(dict, text);
}

void ConvertXfdfWidgetIndex(XFDFParser& parser, SDF::Obj&, StringRef text) {
    const std::string value = text.ToString();
    char* end = nullptr;
    // Cleared first because strtol sets errno on overflow but does not reset it on success.
    errno = 0;
    const long index = std::strtol(value.c_str(), &end, 10);
    // The whole text must be one decimal number that fits 32 bits, so "3x" and an empty text leave
    // m_widget_index as it was. The explicit bounds matter where long has 64 bits.
    if (end == value.c_str() || *end != '\0' || errno == ERANGE || index < INT32_MIN ||
        index > INT32_MAX) {
        return;
    }
    parser.m_widget_index = static_cast<std::int32_t>(index);
}

void ConvertXfdfWidgetRotation(XFDFParser& parser, SDF::Obj& dict, StringRef text) {
    const double rotation = ParseNumber(text);
    FindOrPutDict(dict, "MK")->PutNumber("R", rotation);
    // Kept in the parser as well, with the same value that "R" received.
    parser.m_rotation = rotation;
}

void ConvertXfdfFileSize(XFDFParser&, SDF::Obj& dict, StringRef text) {
    const double size = ParseNumber(text);
    // The one size is stored twice, as "DL" of the dictionary itself and as "Size" in its
    // "Params", which is made when it is not there.
    dict.PutNumber("DL", size);
    FindOrPutDict(dict, "Params")->PutNumber("Size", size);
}

}  // namespace FDF
}  // namespace qel
