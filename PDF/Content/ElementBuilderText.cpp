// The text creators of the builder handle: each prepares a new element, then runs the text
// operation of the element record.
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "Common/Warning.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/GState.h"
#include "PDF/Font/Font.h"
#include "PDF/Font/SupplementaryCodes.h"
#include "SDF/Obj.h"
#include "SDF/Str.h"

namespace qel {
namespace PDF {
namespace {

constexpr const char* kFile = "PDF/Content/ElementBuilderText";

// Writes two bytes per code, high byte first, as two-byte character codes are read: 0x0041 becomes
// 00 41. A count of zero or less gives no bytes.
std::vector<std::uint8_t> CodeBytes(const std::uint16_t* codes, std::int32_t count) {
    std::vector<std::uint8_t> bytes;
    for (std::int32_t i = 0; i < count; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(codes[i] >> 8));
        bytes.push_back(static_cast<std::uint8_t>(codes[i] & 0xFF));
    }
    return bytes;
}

// Null counts as empty text. The length stops at the first zero byte, so two-byte codes such as 00
// 41 need an overload that takes a length.
std::int32_t TextLength(const char* text) {
    return text != nullptr ? static_cast<std::int32_t>(std::strlen(text)) : 0;
}

}  // namespace

// The creators in this group return the builder's one record, so a further call replaces the
// element given before; use or write an element before creating the next.
Element* ElementBuilder::CreateTextBegin() {
    m_builder->PrepareNewElement();
    m_builder->BT();
    return m_builder;
}

// The font stays in the graphics state, where the text-run overloads without a font argument look
// for it.
Element* ElementBuilder::CreateTextBeginWithFont(const Font& font, double size) {
    m_builder->PrepareNewElement();
    m_builder->BT();
    m_builder->SetTextFont(font, size);
    return m_builder;
}

Element* ElementBuilder::CreateTextEnd() {
    m_builder->PrepareNewElement();
    m_builder->ET();
    return m_builder;
}

Element* ElementBuilder::CreateTextRun(const std::uint8_t* bytes, std::int32_t length,
                                       const Font& font, double size) {
    m_builder->PrepareNewElement();
    // The font has to be set first: RunOfBytes measures with the font of the graphics state and
    // makes no run when there is none.
    m_builder->SetTextFont(font, size);
    m_builder->RunOfBytes(bytes, length);
    return m_builder;
}

Element* ElementBuilder::CreateTextRun(const char* text, const Font& font, double size) {
    return CreateTextRun(reinterpret_cast<const std::uint8_t*>(text), TextLength(text), font, size);
}

// Relies on a font set earlier. The returned pointer is the builder's record with or without a
// run, so it does not tell whether text was made.
Element* ElementBuilder::CreateTextRun(const std::uint8_t* bytes, std::int32_t length) {
    m_builder->PrepareNewElement();
    m_builder->RunOfBytes(bytes, length);
    return m_builder;
}

// The widths replace the font's for this measurement and are dropped before the call returns, so
// the array need not live longer.
Element* ElementBuilder::CreateTextRun(const std::uint8_t* bytes, std::int32_t length,
                                       const double* widths, std::size_t width_count) {
    m_builder->PrepareNewElement();
    m_builder->RunOfBytes(bytes, length, widths, width_count);
    return m_builder;
}

Element* ElementBuilder::CreateTextRun(const char* text) {
    return CreateTextRun(reinterpret_cast<const std::uint8_t*>(text), TextLength(text));
}

// Takes the length from the reference, so zero bytes inside the data are kept.
Element* ElementBuilder::CreateTextRun(StringRef bytes) {
    return CreateTextRun(reinterpret_cast<const std::uint8_t*>(bytes.Data()),
                         static_cast<std::int32_t>(bytes.Length()));
}

Element* ElementBuilder::CreateTextRun(const std::uint16_t* codes, std::int32_t count) {
    const std::vector<std::uint8_t> bytes = CodeBytes(codes, count);
    return CreateTextRun(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

Element* ElementBuilder::CreateTextRun(const std::uint16_t* codes, std::int32_t count,
                                       const Font& font, double size) {
    const std::vector<std::uint8_t> bytes = CodeBytes(codes, count);
    return CreateTextRun(bytes.data(), static_cast<std::int32_t>(bytes.size()), font, size);
}

Element* ElementBuilder::CreateUnicodeTextRun(const UString& text, const Font& font) {
    return CreateUnicodeTextRun2(text, font, -1);
}

// Turns Unicode text into character codes: two bytes per code for a composite font, one byte per
// UTF-16 unit for a simple one. The count is in UTF-16 units, not characters; a negative or too
// large one means the whole text.
Element* ElementBuilder::CreateUnicodeTextRun2(const UString& text, const Font& font,
                                               std::int32_t count) {
    const std::uint32_t length = text.GetLength();
    const std::uint32_t used = count < 0 || static_cast<std::uint32_t>(count) > length
                                   ? length
                                   : static_cast<std::uint32_t>(count);
    if (!font.IsSimple()) {
        std::vector<std::uint16_t> units;
        for (std::uint32_t i = 0; i < used; ++i) {
            const std::uint16_t unit = text.GetAt(i);
            // The 0 past the end cannot be a low surrogate, so a pair cut off by the count is
            // treated as a single unit.
            const std::uint16_t next = i + 1 < used ? text.GetAt(i + 1) : 0;
            if (unit >= 0xD800 && unit <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
                // Joins the surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                const std::uint32_t code_point =
                    0x10000 + ((unit - 0xD800u) << 10) + (next - 0xDC00u);
                if (const std::optional<std::uint16_t> code =
                        CodeOfSupplementaryCharacter(font, code_point)) {
                    units.push_back(*code);
                    // Skips the low surrogate, which the one code already covers. Without such a
                    // code both halves are written, one per pass of the loop.
                    ++i;
                    continue;
                }
            }
            units.push_back(unit);
        }
        return CreateTextRun(units.data(), static_cast<std::int32_t>(units.size()));
    }
    const bool dingbats = font.GetStandardType1FontType() == Font::e_zapf_dingbats;
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t i = 0; i < used; ++i) {
        const std::uint16_t unit = text.GetAt(i);
        // For this font the low byte of the unit is itself the code, with no lookup in the
        // encoding: U+0041 gives 0x41.
        if (dingbats) {
            bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
            continue;
        }
        std::uint32_t code = 0;
        if (font.MapToCharcode(unit, code)) {
            bytes.push_back(static_cast<std::uint8_t>(code));
            continue;
        }
        // Code 0 keeps the run's length; the character is lost, and the warning says so.
        char message[96];
        std::snprintf(message, sizeof message,
                      "The font's encoding has no code for U+%04X: code 0 is written", unit);
        Common::ReportWarning("font.MapToCharcode(unit, code)", 0, kFile, "CreateUnicodeTextRun2",
                              message);
        bytes.push_back(0);
    }
    return CreateTextRun(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

// The array is borrowed and has to stay alive while its runs are in use. The element is its first
// string; the position in the array is kept, and GetTJRun continues from there.
Element* ElementBuilder::CreateTextRunFromArray(SDF::Obj* array) {
    m_builder->PrepareNewElement();
    m_builder->RunsFromArray(array);
    return m_builder;
}

// The font must already be in the graphics state, since a character above 0xFFFF is first looked
// up there. If the font has a code for it, one two-byte code is written, otherwise the surrogate
// pair.
Element* ElementBuilder::CreateTextRunFromCodePoint(std::int32_t code_point) {
    std::uint16_t units[2];
    std::int32_t count = 0;
    if (code_point >= 0x10000 && code_point <= 0x10FFFF) {
        const std::optional<std::uint16_t> code = CodeOfSupplementaryCharacter(
            m_builder->GetGState()->GetFont(), static_cast<std::uint32_t>(code_point));
        if (code) {
            units[count++] = *code;
        } else {
            // The reverse of the joining above: 0x1F600 leaves 0xF600, whose upper bits 0x3D give
            // D83D and whose lower ten bits 0x200 give DE00.
            const std::uint32_t value = static_cast<std::uint32_t>(code_point) - 0x10000;
            units[count++] = static_cast<std::uint16_t>(0xD800 + (value >> 10));
            units[count++] = static_cast<std::uint16_t>(0xDC00 + (value & 0x3FF));
        }
    } else {
        units[count++] = static_cast<std::uint16_t>(code_point);
    }
    const std::vector<std::uint8_t> bytes = CodeBytes(units, count);
    m_builder->PrepareNewElement();
    // The record takes ownership of the new string, so the local byte vector may go when the
    // function returns.
    m_builder->Tj(
        std::make_unique<SDF::Str>(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    return m_builder;
}

}  // namespace PDF
}  // namespace qel
