/*
 * Writes the codes and texts of a CMap as hexadecimal strings in angle brackets, and joins
 * finished lines into counted sections. Four-byte codes and texts share one helper that puts a
 * 16-bit unit out high byte first. The writing functions send their output straight to the given
 * writer, while SectionsText returns a string. No state is kept between calls.
 */
#include "PDF/Font/ToUnicodeText.h"

#include <algorithm>

#include "Common/UString.h"
#include "Common/UnicodeUtils.h"
#include "Filters/FilterWriter.h"

namespace qel {
namespace PDF {

namespace {

void WriteUnitHex(Filters::FilterWriter& writer, std::uint32_t unit) {
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(unit >> 8),
                                   static_cast<std::uint8_t>(unit)};
    writer.WriteHexBytes(bytes, 2);
}

}  // namespace

void WriteCMapCode(Filters::FilterWriter& writer, std::uint32_t code, std::uint32_t length) {
    writer.WriteUChar('<');
    if (length >= 4) {
        std::uint16_t units[2] = {0, 0};
        std::uint32_t written = 0;
        CodePoint_to_UTF16Nat(code, units, 2, &written);
        // A single unit is padded with a zero unit, so that a code of this length always has eight
        // digits.
        if (written == 1) {
            WriteUnitHex(writer, 0);
            WriteUnitHex(writer, units[0]);
        } else {
            WriteUnitHex(writer, units[0]);
            WriteUnitHex(writer, units[1]);
        }
    } else if (length > 0) {
        std::uint8_t bytes[3];
        for (std::uint32_t i = 0; i < length; ++i) {
            // For code 0x1234 and length 2 the shifts are 8 and 0, giving 12 and 34; bits above
            // the length are dropped, so 0x12345 gives 23 45.
            bytes[i] = static_cast<std::uint8_t>(code >> (8 * (length - 1 - i)));
        }
        writer.WriteHexBytes(bytes, length);
    }
    writer.WriteUChar('>');
}

void WriteCMapCodeRange(Filters::FilterWriter& writer, std::uint32_t first, std::uint32_t last,
                        std::uint32_t length) {
    WriteCMapCode(writer, first, length);
    writer.WriteUChar(' ');
    WriteCMapCode(writer, last, length);
    writer.WriteUChar('\n');
}

void WriteUTF16HexString(Filters::FilterWriter& writer, const UString& text) {
    writer.WriteUChar('<');
    const std::uint32_t length = text.GetLength();
    for (std::uint32_t i = 0; i < length; ++i) {
        // Units are written one by one, so a surrogate pair in the text comes out as its two
        // halves in order.
        WriteUnitHex(writer, text.GetAt(i));
    }
    writer.WriteUChar('>');
}

std::string SectionsText(const std::vector<std::string>& lines, const char* begin,
                         const char* end) {
    std::string text;
    std::size_t i = 0;
    // The test comes last so that no lines still give one section, with count 0; 250 lines give
    // sections of 100, 100 and 50.
    do {
        const std::size_t size = std::min(lines.size() - i, kCMapSectionSize);
        text += std::to_string(size);
        text += begin;
        for (const std::size_t stop = i + size; i < stop; ++i) {
            text += lines[i];
        }
        text += end;
    } while (i < lines.size());
    return text;
}

}  // namespace PDF
}  // namespace qel
