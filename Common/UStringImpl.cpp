// Filling a UString from bytes in one of the text encodings.
#include <cstring>
#include <limits>
#include <stdexcept>

#include "Common/Exception.h"
#include "Common/StackBackedStorage.h"
#include "Common/UString.h"
#include "Common/UnicodeUtils.h"

namespace qel {

namespace {

// The Unicode replacement character. It is used for bytes that have no character in their
// encoding, so they never map to 0, which would stop DecodeSingleBytes at that byte.
constexpr Unicode kUndefined = 0xFFFD;

// PDFDocEncoding bytes 0x18 to 0x1F: the spacing accents.
constexpr Unicode kPdfDocAccents[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9,
                                       0x02DD, 0x02DB, 0x02DA, 0x02DC};
// PDFDocEncoding bytes 0x80 to 0x9E.
constexpr Unicode kPdfDocHigh[31] = {0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044,
                                     0x2039, 0x203A, 0x2212, 0x2030, 0x201E, 0x201C, 0x201D, 0x2018,
                                     0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141, 0x0152, 0x0160,
                                     0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E};
// Windows code page 1252 bytes 0x80 to 0x9F.
constexpr Unicode kWindows1252High[32] = {
    0x20AC,     kUndefined, 0x201A, 0x0192, 0x201E, 0x2026,     0x2020, 0x2021,
    0x02C6,     0x2030,     0x0160, 0x2039, 0x0152, kUndefined, 0x017D, kUndefined,
    kUndefined, 0x2018,     0x2019, 0x201C, 0x201D, 0x2022,     0x2013, 0x2014,
    0x02DC,     0x2122,     0x0161, 0x203A, 0x0153, kUndefined, 0x017E, 0x0178};

// Wraps the array in a struct because a function cannot return a plain array, and the two builders
// below return their tables by value.
struct ByteTable {
    Unicode units[256];
};

// Starts each byte at kUndefined and replaces it only when one of the ranges claims it. What stays
// undefined is 0x7F, 0x9F, 0xAD and the control codes below 0x18 other than 0, tab, line feed and
// carriage return.
constexpr ByteTable MakePdfDocTable() {
    ByteTable table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        const bool same = byte == 0 || byte == 0x09 || byte == 0x0A || byte == 0x0D ||
                          (byte >= 0x20 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xAC) ||
                          byte >= 0xAE;
        Unicode unit = kUndefined;
        if (same) {
            unit = static_cast<Unicode>(byte);
        } else if (byte >= 0x18 && byte <= 0x1F) {
            // The range test keeps the index within 0 to 7: byte 0x1B reads entry 3, 0x02D9.
            unit = kPdfDocAccents[byte - 0x18];
        } else if (byte >= 0x80 && byte <= 0x9E) {
            unit = kPdfDocHigh[byte - 0x80];
        } else if (byte == 0xA0) {
            // In this encoding 0xA0 is the euro sign, not the no-break space it is in Latin-1, so
            // it cannot join the bytes that stand for themselves.
            unit = 0x20AC;
        }
        table.units[byte] = unit;
    }
    return table;
}

constexpr ByteTable MakeWindows1252Table() {
    ByteTable table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        // Outside 0x80 to 0x9F the code page agrees with Latin-1, so the byte is its own unit.
        // Inside, byte 0x85 reads entry 5, 0x2026, and byte 0x81 reads kUndefined.
        table.units[byte] = byte >= 0x80 && byte <= 0x9F ? kWindows1252High[byte - 0x80]
                                                         : static_cast<Unicode>(byte);
    }
    return table;
}

// Both tables are computed at compile time, so they are usable even from static initialisers and
// need no start-up step.
constexpr ByteTable kPdfDocTable = MakePdfDocTable();
constexpr ByteTable kWindows1252Table = MakeWindows1252Table();

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Plain char may be signed. Without the cast, byte 0xE9 would be negative and could neither index
// a table nor be compared with 0x80 and above.
unsigned char ByteAt(const char* bytes, std::uint32_t i) {
    return static_cast<unsigned char>(bytes[i]);
}

// The store holds `length` 0 units; byte i becomes unit i through the table, up to the first
// byte that maps to 0.
void DecodeSingleBytes(std::basic_string<Unicode>& store, const char* bytes, std::uint32_t length,
                       const Unicode* table) {
    store.assign(length, 0);
    for (std::uint32_t i = 0; i < length; ++i) {
        const Unicode unit = table[ByteAt(bytes, i)];
        if (unit == 0) {
            // The store keeps its full length after the stop, with the rest left 0: bytes 41 00 42
            // give the three units 0x41, 0, 0.
            break;
        }
        store[i] = unit;
    }
}

// UTF-16 byte pairs, high byte first or low byte first, into count_units 0 units, up to the
// first 0 unit.
void DecodeUtf16Bytes(std::basic_string<Unicode>& store, const char* bytes,
                      std::uint32_t count_units, bool big_endian) {
    // The caller passes half the byte count rounded down, so the reads at 2 * i + 1 stay inside
    // the text and an odd last byte is dropped.
    store.assign(count_units, 0);
    for (std::uint32_t i = 0; i < count_units; ++i) {
        const unsigned first = ByteAt(bytes, 2 * i);
        const unsigned second = ByteAt(bytes, 2 * i + 1);
        // Bytes 20 AC give 0x20AC when the high byte comes first and 0xAC20 when the low byte
        // does.
        const Unicode unit =
            static_cast<Unicode>(big_endian ? (first << 8) | second : (second << 8) | first);
        if (unit == 0) {
            break;
        }
        store[i] = unit;
    }
}

// Converts through a temporary string that holds the UTF-16 units as raw bytes, two per unit.
// Malformed or cut-off UTF-8 raises in ToUTF16Native, before the store is touched.
void DecodeUtf8(std::basic_string<Unicode>& store, const char* bytes, std::uint32_t length) {
    std::string units;
    ToUTF16Native(bytes, length, units);
    store.resize(units.size() / sizeof(Unicode));
    if (!store.empty()) {
        // The bytes are already in host order, so a plain copy makes them units. Copying avoids
        // reading a char buffer through a Unicode pointer.
        std::memcpy(&store[0], units.data(), store.size() * sizeof(Unicode));
    }
}

// The length test comes before the read of the next byte, so a backslash at the very end is not a
// start and nothing past the text is read.
bool IsEscapeStart(const char* bytes, std::uint32_t length, std::uint32_t i) {
    return bytes[i] == '\\' && i + 1 < length && bytes[i + 1] == 'x';
}

// Valid UTF-8 is decoded after every backslash before an 'x' is doubled; other bytes are read
// one unit each, with 0x80 to 0xFF written as "\x" and two hexadecimal digits.
void DecodeUtf8OrEscapedBytes(std::basic_string<Unicode>& store, const char* bytes,
                              std::uint32_t length) {
    // DetectUtf8 answers 1 for valid text and 10 for anything else. A 0 byte makes it answer 10,
    // so such text takes the escaping path below.
    if (DetectUtf8(StringRef(bytes, length)) < 2) {
        std::uint32_t escape_starts = 0;
        for (std::uint32_t i = 0; i < length; ++i) {
            escape_starts += IsEscapeStart(bytes, length, i) ? 1 : 0;
        }
        if (escape_starts == 0) {
            DecodeUtf8(store, bytes, length);
            return;
        }
        // Each start adds one byte: the five bytes a\x41 become the six bytes a\\x41. The doubled
        // backslash keeps an "\x" of the text apart from one written for a byte by the other path.
        const std::uint32_t doubled_length = length + escape_starts;
        StackBackedStorage<char, 128> doubled;
        if (doubled_length > 128) {
            doubled.GrowHeapArray(0, doubled_length);
        }
        char* out = doubled.GetData();
        for (std::uint32_t i = 0; i < length; ++i) {
            if (IsEscapeStart(bytes, length, i)) {
                *out++ = '\\';
            }
            *out++ = bytes[i];
        }
        DecodeUtf8(store, doubled.GetData(), doubled_length);
        return;
    }
    // Four units is the worst case for one byte, a backslash, an 'x' and two digits. The product
    // is taken in 64 bits so that it cannot wrap before the comparison.
    const std::uint64_t room = 4 * static_cast<std::uint64_t>(length);
    if (room > store.max_size()) {
        throw std::length_error("UString: escaped text exceeds the maximum length");
    }
    store.reserve(static_cast<std::size_t>(room));
    for (std::uint32_t i = 0; i < length; ++i) {
        const unsigned char byte = ByteAt(bytes, i);
        if (IsEscapeStart(bytes, length, i)) {
            // Only the backslash is handled here. The 'x' after it goes through the last branch on
            // the next pass.
            store.append(2, u'\\');
        } else if (byte >= 0x80) {
            store.push_back('\\');
            store.push_back('x');
            // High digit first: byte 0xE9 becomes the units '\', 'x', 'E', '9'.
            store.push_back(static_cast<Unicode>(kHexDigits[byte >> 4]));
            store.push_back(static_cast<Unicode>(kHexDigits[byte & 0x0F]));
        } else {
            store.push_back(byte);
        }
    }
}

// Picks the encoding from the byte order mark at the front and leaves the mark out of the result;
// text without a mark is read as PDFDocEncoding. The length must be at least 1, since the first
// byte is read unconditionally.
void DecodePdfTextString(std::basic_string<Unicode>& store, const char* bytes,
                         std::uint32_t length) {
    const unsigned first = ByteAt(bytes, 0);
    // One-byte text has no second byte to read; the 0 matches none of the marks.
    const unsigned second = length >= 2 ? ByteAt(bytes, 1) : 0;
    if (length >= 2 && first == 0xFE && second == 0xFF) {
        DecodeUtf16Bytes(store, bytes + 2, (length - 2) / 2, true);
    } else if (length >= 2 && first == 0xFF && second == 0xFE) {
        DecodeUtf16Bytes(store, bytes + 2, (length - 2) / 2, false);
    } else if (length >= 3 && first == 0xEF && second == 0xBB && ByteAt(bytes, 2) == 0xBF) {
        DecodeUtf8(store, bytes + 3, length - 3);
    } else {
        DecodeSingleBytes(store, bytes, length, kPdfDocTable.units);
    }
}

}  // namespace

// Replaces the text of `target`. A negative length means that `bytes` ends at its first 0 byte.
// The store is cleared before the null check, so the target is empty when the exception is raised.
void IMPL_QEL_UStringAssignAscii(UString& target, const char* bytes, std::int32_t length,
                                 TextEncoding encoding) {
    UString::Store& store = *target.m_store;
    store.clear();
    if (bytes == nullptr) {
        throw Common::Exception("buf", 108, "Common/UStringImpl", "IMPL_QEL_UStringAssignAscii",
                                "");
    }
    const std::uint32_t count = length < 0 ? static_cast<std::uint32_t>(std::strlen(bytes))
                                           : static_cast<std::uint32_t>(length);
    // The decoders below may count on at least one byte; DecodePdfTextString needs it.
    if (count == 0) {
        return;
    }
    switch (encoding) {
        case e_ascii_bytes:
        case e_unspecified_bytes:
            store.assign(count, 0);
            // No table is used: a byte of 0x80 or above becomes the unit of the same value. As in
            // DecodeSingleBytes, a 0 byte ends the copying but not the length.
            for (std::uint32_t i = 0; i < count && bytes[i] != 0; ++i) {
                store[i] = ByteAt(bytes, i);
            }
            break;
        case e_pdf_doc_encoding:
            DecodeSingleBytes(store, bytes, count, kPdfDocTable.units);
            break;
        case e_windows_1252:
            DecodeSingleBytes(store, bytes, count, kWindows1252Table.units);
            break;
        case e_pdf_text_string:
            DecodePdfTextString(store, bytes, count);
            break;
        case e_utf16_big_endian: {
            // The mark is optional here: FE FF 00 41 and 00 41 both give the single unit 0x41. The
            // byte order stays big-endian either way.
            const std::uint32_t skipped =
                count >= 2 && ByteAt(bytes, 0) == 0xFE && ByteAt(bytes, 1) == 0xFF ? 2 : 0;
            DecodeUtf16Bytes(store, bytes + skipped, (count - skipped) / 2, true);
            break;
        }
        case e_utf8_text:
            // A leading EF BB BF is not skipped in this case; it decodes to the unit 0xFEFF. Only
            // e_pdf_text_string drops it.
            DecodeUtf8(store, bytes, count);
            break;
        case e_utf8_or_escaped_bytes:
            DecodeUtf8OrEscapedBytes(store, bytes, count);
            break;
    }
}

}  // namespace qel
