// The Unicode string of every interface: UTF-16 code units in host byte order, built from bytes
// in one of eight encodings, from UTF-16 or UTF-32 units or from UTF-8 views, and converted back
// to UTF-8, escaped ASCII, PDF text strings, PDF name bytes and UTF-32.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "Common/FlexVector.h"
#include "Common/StringRef.h"

namespace qel {

class iStringStream;

// One UTF-16 code unit.
using Unicode = std::uint16_t;

// How bytes become text. Any other value reads nothing and gives the empty string.
enum TextEncoding : std::int32_t {
    e_ascii_bytes = 0,       // each byte is the unit of the same value
    e_pdf_doc_encoding = 1,  // PDFDocEncoding, one unit per byte
    e_windows_1252 = 2,      // Windows code page 1252, one unit per byte
    // UTF-16BE after FE FF, UTF-16LE after FF FE, UTF-8 after EF BB BF, else PDFDocEncoding
    e_pdf_text_string = 3,
    e_utf16_big_endian = 4,  // a leading FE FF is skipped
    e_utf8_text = 5,
    // UTF-8 when valid, else bytes 0x80 to 0xFF written as "\xHH"; "\x" in the text is doubled,
    // so that ConvertToName gives back the same bytes
    e_utf8_or_escaped_bytes = 6,
    e_unspecified_bytes = 7,  // as e_ascii_bytes
};

class UString;
void IMPL_QEL_UStringAssignAscii(UString& target, const char* bytes, std::int32_t length,
                                 TextEncoding encoding);

// The units are kept in a store of their own, always followed by a 0 unit; units equal to 0 may
// also occur inside and are counted. Units stay exactly as built (lone surrogates allowed).
// Copies are independent values. The object itself holds only a pointer, so it may be relocated
// as raw bytes.
class UString {
public:
    class CodePointIterator;

    UString();
    UString(const UString& other);
    explicit UString(Unicode unit);
    // The units before the first 0 unit; a null pointer raises std::invalid_argument.
    explicit UString(const Unicode* units);
    // `count` units (not negative); a null pointer with a count above 0 raises
    // std::invalid_argument.
    UString(const Unicode* units, std::int32_t count);
    // The bytes decoded by IMPL_QEL_UStringAssignAscii; a negative length reads up to the first
    // 0 byte.
    UString(const char* bytes, std::int32_t length, TextEncoding encoding);
    UString(const std::string& bytes, TextEncoding encoding);
    // The view's bytes as UTF-8.
    explicit UString(StringRef utf8);
    // UTF-32 values; a negative count reads up to the first 0 value. Values up to 0xFFFE are
    // one unit each (surrogates unchecked), larger ones are encoded as UTF-16.
    UString(const wchar_t* values, std::int32_t count);
    explicit UString(const std::wstring& values);
    ~UString();

    UString& operator=(const UString& other);
    // The bytes up to the first 0 byte, as e_ascii_bytes.
    UString& operator=(const char* bytes);
    void Assign(const UString& other);
    void Assign(const char* bytes, std::int32_t length, TextEncoding encoding);
    // `count` units (negative: up to the first 0 unit); the units may lie inside this string.
    void Assign(const Unicode* units, std::int32_t count);
    void Swap(UString& other) noexcept;

    void Append(const UString& other);
    UString operator+(const UString& other) const;
    void PushBack(Unicode unit);
    // One unit up to U+FFFF, a surrogate pair above; raises Uni::UnicodeException for a
    // surrogate code point or a value above U+10FFFF.
    void AppendCodePoint(std::uint32_t code_point);
    // Cuts to n units or appends `fill` units up to n.
    void Resize(std::uint32_t n, Unicode fill);
    void Reserve(std::uint32_t n);
    // min(count, length - offset) units from `offset`; an offset above the length raises
    // std::out_of_range.
    UString SubStr(std::uint32_t offset, std::uint32_t count) const;
    // Removes trailing units equal to `unit`.
    void TrimTrailing(Unicode unit);
    void ReplaceUnit(Unicode from, Unicode to);

    std::uint32_t GetLength() const;
    bool IsEmpty() const;
    // Unit i; the caller keeps i below the length.
    Unicode GetAt(std::uint32_t i) const;
    // The units, followed by a 0 unit; valid until the string changes.
    const Unicode* CStr() const;
    const Unicode* GetBuffer() const;
    CodePointIterator CodePointBegin() const;
    CodePointIterator CodePointEnd() const;

    // Compares the first n units of this string (all of them when n is 0 or less) with the
    // other's units: -1 or 1 at the first different unit, else the compared count minus the
    // other's length.
    std::int32_t Compare(const UString& other, std::int32_t n = -1) const;
    bool IsEqual(const UString& other) const;
    // Equality of the UTF-8 forms after CR LF and lone CR become LF.
    bool EqualsIgnoringLineEnds(const UString& other) const;

    // Writing direction: whether the first letter of a strong direction is right-to-left, or
    // left-to-right; false when there is none.
    bool BeginsRightToLeft() const;
    bool BeginsLeftToRight() const;

    // UTF-8. The buffer form returns the bytes written (with the terminating 0 when asked);
    // a null buffer asks for the size.
    std::string ConvertToUtf8() const;
    std::int32_t ConvertToUtf8(char* buffer, std::int32_t length, bool terminate) const;

    // ASCII (or Latin-1) with every unit above the limit written as "\UHHHH".
    std::string ConvertToAscii(bool latin1) const;
    std::int32_t ConvertToAscii(char* buffer, std::int32_t length, bool terminate,
                                bool latin1) const;

    // A PDF text string: PDFDocEncoding when every unit has a byte there and UTF-16 is not
    // forced, otherwise FE FF and UTF-16BE. A null buffer asks for the size.
    std::int32_t ConvertToPDFText(std::uint8_t* buffer, std::int32_t length,
                                  bool force_unicode) const;
    FlexVector<std::uint8_t, 128> ConvertToPDFTextBuffer(bool force_unicode) const;

    // Appends the bytes of the PDF name that this text stands for (UTF-8, with the "\xHH"
    // escapes of e_utf8_or_escaped_bytes undone) and returns the stream's terminated contents.
    const char* ConvertToName(iStringStream& out) const;

    // UTF-32 code points; a high surrogate without a low one gives 0x81. The buffer form stores
    // at most `count` values and returns the code-point count (plus 1 with `terminate`).
    std::int32_t ConvertToUtf32(std::uint32_t* buffer, std::int32_t count, bool terminate) const;
    std::u32string ConvertToUtf32() const;
    std::wstring ToWString() const;

private:
    using Store = std::basic_string<Unicode>;

    friend void IMPL_QEL_UStringAssignAscii(UString& target, const char* bytes, std::int32_t length,
                                            TextEncoding encoding);

    void AppendUtf32Values(const wchar_t* values, std::uint32_t count);

    Store* m_store;
};

// Iterates over the code points of a string's units, decoding with the host-order UTF-16
// decoder: a lone low surrogate raises Uni::UnicodeException; a high surrogate as the last unit
// ends the iteration.
class UString::CodePointIterator {
public:
    CodePointIterator(const Unicode* position, const Unicode* end);

    std::uint32_t operator*() const;
    CodePointIterator& operator++();
    bool operator==(const CodePointIterator& other) const { return m_position == other.m_position; }
    bool operator!=(const CodePointIterator& other) const { return m_position != other.m_position; }

private:
    // Decodes the code point at the position (units taken stay 0 when none can be decoded).
    void Decode() const;

    const Unicode* m_position;
    const Unicode* m_end;
    mutable std::uint32_t m_code_point;
    mutable std::uint32_t m_units;  // units of the current code point; 0 until decoded
};

// Writes ConvertToAscii(false).
std::ostream& operator<<(std::ostream& out, const UString& text);

// The UTF-8 form of a string, and a string from UTF-8 bytes up to their first 0 byte.
std::string UStringToStdString(const UString& text);
UString StdStringToUString(const std::string& utf8);

}  // namespace qel
