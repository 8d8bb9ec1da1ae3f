// XML text utilities: Unicode text as XML-safe bytes (ASCII with character references, or UTF-8
// with the characters XML forbids replaced), escaping of text and attribute values, and undoing
// entity and character references.
#pragma once

#include <string>

#include "Common/StringRef.h"

namespace qel {

class UString;

namespace XMLUtils {

// ASCII: the double quote, "&", "<" and ">" as entities; other printable ASCII as it is; other
// units up to 0xFE as "&#x%02X;", from 0xFF as "&#x%04X;" (0xFFFF as "&#x%06X;"); a surrogate
// pair as "&#x%X;" of its code point. A high surrogate without its low one is reported (a
// warning) and written as a reference to itself. The apostrophe is not escaped.
std::string ConvertUStringToUTF16XML(const UString& text);
// UTF-8 with every character XML forbids (C0 controls other than tab, line feed and carriage
// return, U+FFFE, U+FFFF, broken surrogates) replaced by a tab, each reported as a warning. One
// trailing NUL unit is dropped.
std::string ConvertUStringToUTF8(const UString& text);
// ConvertUStringToUTF8, then EscapeXMLText.
std::string ConvertUStringToEscapedUTF8(const UString& text);

// Text content: the double quote, "&", "<" and ">" as entities; the bytes 0x00-0x08, 0x0B, 0x0C
// and 0x0E-0x1F as "&#9;"; a carriage return followed by a line feed as "&#13;" (the line feed
// stays); every other byte (a lone carriage return, bytes of UTF-8 sequences) as it is.
std::string EscapeXMLText(StringRef text);
// Attribute values: the four markup characters as in EscapeXMLText; a carriage return as
// "&#13;", a line feed as "&#10;" (dropped right after a carriage return), a tab and every other
// byte below 0x20 as "&#9;"; every other byte as it is.
std::string EscapeXMLAttribute(StringRef value);
// Each "&" that has a ";" after it: "&#" with decimal digits, or "&#x" with hexadecimal digits,
// becomes the UTF-8 of that code point (digits that do not read, or no Unicode scalar value,
// leave the reference); "&amp;", "&lt;", "&gt;", "&quot;" and "&apos;" become their character
// (matched by the whole name); any other reference stays. The search goes on one byte after the
// "&" just handled.
std::string UnescapeXMLEntities(StringRef text);

}  // namespace XMLUtils
}  // namespace qel
