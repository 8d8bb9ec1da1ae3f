/*
 * Turns Unicode text into bytes fit for XML and turns references in XML text back into characters.
 * Two separate paths start from a UString: one writes pure ASCII with numeric references, the
 * other writes UTF-8 and can hand its result to the text escape. Both escapes share one helper for
 * the markup characters and build a new string in a single pass, so the ampersand of a reference
 * just written is not escaped again. Unescaping edits its own copy of the input. No state is kept
 * between calls.
 */
#include "Common/XMLUtils.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Common/UString.h"
#include "Common/UnicodeUtils.h"
#include "Common/Warning.h"

namespace qel {
namespace XMLUtils {

namespace {

constexpr const char* kFile = "Common/XMLUtils";

bool IsHighSurrogate(std::uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(std::uint32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The format takes one unsigned value. The longest result used here is a reference with six
// hexadecimal digits, ten characters plus the terminator, which fits in 16 bytes. A longer format
// needs a larger buffer, because snprintf returns the untruncated length and append would then
// read past the end.
void AppendFormatted(std::string& out, const char* format, std::uint32_t value) {
    char buffer[16];
    const int n = std::snprintf(buffer, sizeof buffer, format, value);
    out.append(buffer, static_cast<std::size_t>(n));
}

// The markup characters shared by the text and attribute escapes; false for other bytes.
bool AppendMarkupEntity(std::string& out, char byte) {
    switch (byte) {
        case '"':
            out += "&quot;";
            return true;
        case '&':
            out += "&amp;";
            return true;
        case '<':
            out += "&lt;";
            return true;
        case '>':
            out += "&gt;";
            return true;
        default:
            return false;
    }
}

void AppendUnit(std::string& out, std::uint32_t unit) {
    // The range test must come before the cast: narrowing would turn unit 0x0126 into 0x26, an
    // ampersand. Markup is tried before the printable test below, which would copy it raw.
    if (unit < 0x80 && AppendMarkupEntity(out, static_cast<char>(unit))) {
        return;
    }
    if (unit >= 0x20 && unit <= 0x7E) {
        out += static_cast<char>(unit);
    } else if (unit <= 0xFE) {
        AppendFormatted(out, "&#x%02X;", unit);
    } else if (unit <= 0xFFFE) {
        AppendFormatted(out, "&#x%04X;", unit);
    } else {
        AppendFormatted(out, "&#x%06X;", unit);
    }
}

void ReportExcluded() {
    Common::ReportWarning("false", 96, kFile, "ConvertUStringToUTF8",
                          "Excluding invalid xml character");
}

// The code point of a character reference's digits, or false when they do not read.
bool ReadReference(StringRef digits, std::uint32_t& code_point) {
    int base = 10;
    // Only a lower-case x selects base 16, and it is cut off before the digits are counted.
    if (!digits.IsEmpty() && digits.Front() == 'x') {
        base = 16;
        digits = StringRef(digits.Data() + 1, digits.Length() - 1);
    }
    // Eight digits cannot overflow 32 bits in either base (at most 0xFFFFFFFF or 99999999), so the
    // loop needs no overflow check. Leading zeros count towards the eight.
    if (digits.IsEmpty() || digits.Length() > 8) {
        return false;
    }
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < digits.Length(); ++i) {
        const char c = digits.Data()[i];
        std::uint32_t digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<std::uint32_t>(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        } else {
            return false;
        }
        // For "x41" the value goes from 4 to 4 * 16 + 1 = 65, the letter A.
        value = value * static_cast<std::uint32_t>(base) + digit;
    }
    // Surrogates and values above 0x10FFFF have no valid UTF-8 form. On failure code_point is left
    // unwritten.
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return false;
    }
    code_point = value;
    return true;
}

// The text of one of the five entities XML predefines, by its full name; none for any other.
const char* PredefinedEntity(StringRef name) {
    static constexpr struct {
        const char* name;
        const char* text;
    } kEntities[] = {{"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
    for (const auto& entity : kEntities) {
        if (name == StringRef(entity.name)) {
            return entity.text;
        }
    }
    // Null makes UnescapeXMLEntities leave the reference as it stands.
    return nullptr;
}

}  // namespace

std::string ConvertUStringToUTF16XML(const UString& text) {
    std::string out;
    const std::uint32_t length = text.GetLength();
    for (std::uint32_t i = 0; i < length; ++i) {
        const std::uint32_t unit = text.GetAt(i);
        if (IsHighSurrogate(unit)) {
            // The bound is tested before the look-ahead, so a high surrogate in the last position
            // counts as unpaired.
            if (i + 1 < length && IsLowSurrogate(text.GetAt(i + 1))) {
                const std::uint32_t low = text.GetAt(i + 1);
                // Each half carries ten bits: 0xD83D and 0xDE00 give 0x10000 + 0x3D * 0x400 +
                // 0x200 = 0x1F600.
                AppendFormatted(out, "&#x%X;", 0x10000 + (unit - 0xD800) * 0x400 + (low - 0xDC00));
                // Skips the low half, which would otherwise be written a second time as a unit of
                // its own.
                ++i;
                continue;
            }
            Common::ReportWarning("false", 61, kFile, "ConvertUStringToUTF16XML",
                                  "Bad surrogate code point");
        }
        // An unpaired high surrogate also gets here after its warning and becomes a four-digit
        // reference.
        AppendUnit(out, unit);
    }
    return out;
}

std::string ConvertUStringToUTF8(const UString& text) {
    std::uint32_t length = text.GetLength();
    // The length test comes first because length - 1 would wrap for empty text. If two NULs end
    // the text, the first of them stays and becomes a tab in the loop.
    if (length != 0 && text.GetAt(length - 1) == 0) {
        --length;
    }
    std::string out;
    // This counts units, not bytes: enough for ASCII, while other text makes the string grow.
    out.reserve(length);
    char buffer[8];
    for (std::uint32_t i = 0; i < length; ++i) {
        const std::uint32_t unit = text.GetAt(i);
        if (unit == 0xFFFE || unit == 0xFFFF) {
            ReportExcluded();
            out += '\t';
        } else if (IsHighSurrogate(unit)) {
            if (i + 1 < length && IsLowSurrogate(text.GetAt(i + 1))) {
                const std::uint32_t low = text.GetAt(i + 1);
                const StringRef bytes = Uni::CodePointToUtf8(
                    0x10000 + (unit - 0xD800) * 0x400 + (low - 0xDC00), buffer);
                out.append(bytes.Data(), bytes.Length());
                ++i;
            } else {
                // The index stays on the broken surrogate, so the unit after it is still examined
                // in the next turn.
                ReportExcluded();
                out += '\t';
            }
        } else if (IsLowSurrogate(unit)) {
            Common::ReportWarning("false", 121, kFile, "ConvertUStringToUTF8",
                                  "Processing xml character caused exception -> excluding");
            out += '\t';
        } else if (unit < 0x80) {
            if (unit == 0x09 || unit == 0x0A || unit == 0x0D || unit >= 0x20) {
                out += static_cast<char>(unit);
            } else {
                ReportExcluded();
                out += '\t';
            }
        } else {
            const StringRef bytes = Uni::CodePointToUtf8(unit, buffer);
            out.append(bytes.Data(), bytes.Length());
        }
    }
    return out;
}

std::string ConvertUStringToEscapedUTF8(const UString& text) {
    // The temporary UTF-8 string lives until the end of the full expression, and the escape
    // returns a string of its own, so no view outlives its bytes.
    return EscapeXMLText(StringRef(ConvertUStringToUTF8(text)));
}

std::string EscapeXMLText(StringRef text) {
    std::string out;
    out.reserve(text.Length());
    const char* p = text.Data();
    const std::uint32_t length = text.Length();
    for (std::uint32_t i = 0; i < length; ++i) {
        const char byte = p[i];
        if (AppendMarkupEntity(out, byte)) {
            continue;
        }
        // Where char is signed, bytes of UTF-8 sequences are negative and would pass the
        // control-character tests below without this cast.
        const auto u = static_cast<unsigned char>(byte);
        if (u == '\r' && i + 1 < length && p[i + 1] == '\n') {
            out += "&#13;";
        } else if (u <= 0x08 || u == 0x0B || u == 0x0C || (u >= 0x0E && u <= 0x1F)) {
            out += "&#9;";
        } else {
            out += byte;
        }
    }
    return out;
}

std::string EscapeXMLAttribute(StringRef value) {
    std::string out;
    out.reserve(value.Length());
    const char* p = value.Data();
    const std::uint32_t length = value.Length();
    for (std::uint32_t i = 0; i < length; ++i) {
        const char byte = p[i];
        if (AppendMarkupEntity(out, byte)) {
            continue;
        }
        const auto u = static_cast<unsigned char>(byte);
        // XML parsers turn raw line breaks and tabs in attribute values into spaces; references
        // survive that step.
        if (u == '\r') {
            out += "&#13;";
        } else if (u == '\n') {
            // Looks back at the input, not the output: CR LF gives one reference, LF LF gives two.
            // The test for index 0 guards the read before the start.
            if (i == 0 || p[i - 1] != '\r') {
                out += "&#10;";
            }
        } else if (u < 0x20) {
            out += "&#9;";
        } else {
            out += byte;
        }
    }
    return out;
}

std::string UnescapeXMLEntities(StringRef text) {
    std::string out(text.Data(), text.Length());
    std::size_t from = 0;
    char buffer[8];
    while (true) {
        const std::size_t amp = out.find('&', from);
        if (amp == std::string::npos) {
            break;
        }
        // Stepping past the ampersand now guarantees progress on every path, and keeps a
        // replacement from being read as the start of a new reference: "&amp;lt;" becomes "&lt;"
        // and stays so.
        from = amp + 1;
        const std::size_t semicolon = out.find(';', amp);
        if (semicolon == std::string::npos) {
            continue;
        }
        const std::size_t reference_length = semicolon - amp + 1;
        // This view points into out and may dangle once replace runs, so it must not be used after
        // either replacement below. For "&lt;" it covers two characters, while reference_length is
        // 4.
        const StringRef name(out.data() + amp + 1, static_cast<std::uint32_t>(semicolon - amp - 1));
        if (!name.IsEmpty() && name.Front() == '#') {
            std::uint32_t code_point = 0;
            if (ReadReference(StringRef(name.Data() + 1, name.Length() - 1), code_point)) {
                const StringRef bytes = Uni::CodePointToUtf8(code_point, buffer);
                out.replace(amp, reference_length, bytes.Data(), bytes.Length());
            }
        } else if (const char* replacement = PredefinedEntity(name)) {
            out.replace(amp, reference_length, replacement);
        }
    }
    return out;
}

}  // namespace XMLUtils
}  // namespace qel
