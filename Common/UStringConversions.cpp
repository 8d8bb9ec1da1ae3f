// UString conversions to UTF-8, escaped ASCII, PDF text strings, PDF name bytes and UTF-32.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <ostream>

#include "Common/BufferStream.h"
#include "Common/Exception.h"
#include "Common/PDFDocEncoding.h"
#include "Common/UString.h"
#include "Common/UnicodeUtils.h"

namespace qel {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
// Written for a high surrogate that has no low surrogate after it.
constexpr std::uint32_t kUtf32Replacement = 0x81;

bool IsHighSurrogate(Unicode unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(Unicode unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Hands each code point of the units to `sink`; returns how many there were.
template <class tSink>
std::uint32_t DecodeUtf32(const Unicode* units, std::uint32_t count, tSink&& sink) {
    // The walk stores nothing itself; callers count, fill a buffer or push to a string through the
    // sink. A low surrogate met on its own is handed on unchanged.
    std::uint32_t code_points = 0;
    for (std::uint32_t i = 0; i < count; ++code_points) {
        const Unicode unit = units[i];
        if (!IsHighSurrogate(unit)) {
            sink(unit);
            i += 1;
        } else if (i + 1 < count && IsLowSurrogate(units[i + 1])) {
            // D83D DE00 gives (0x3D << 10) + 0x200 + 0x10000 = 0x1F600.
            sink((static_cast<std::uint32_t>(unit - 0xD800) << 10) + (units[i + 1] - 0xDC00) +
                 0x10000);
            i += 2;
        } else {
            sink(kUtf32Replacement);
            i += 2;
        }
    }
    return code_points;
}

// Appends "\U" and the four hexadecimal digits of the unit.
char* WriteUnitEscape(Unicode unit, char* out) {
    *out++ = '\\';
    *out++ = 'U';
    // The shifts 12, 8, 4 and 0 write the highest digit first: 0x20AC becomes \U20AC. That is
    // always six characters and no terminating 0.
    for (int shift = 12; shift >= 0; shift -= 4) {
        *out++ = kHexDigits[(unit >> shift) & 0x0F];
    }
    return out;
}

// Appends the UTF-8 form of a run of units to the stream.
void AppendUtf8Run(const Unicode* units, std::uint32_t count, iStringStream& out) {
    // Measuring first lets the stream grow by exactly the bytes the run needs. An empty run, as
    // between two adjacent escapes, adds nothing.
    const std::uint32_t size = CountUTF8BytesFromUTF16Native(units, count);
    const WritableSpan<char> room = out.ExtendChars(size);
    if (size > 0) {
        UTF16NativeToUTF8Run({units, count}, room.data, size);
    }
}

bool IsNameEscape(const Unicode* units, std::uint32_t count, std::uint32_t i) {
    // The bound is tested before units[i + 1], so a backslash as the last unit is plain text.
    return units[i] == '\\' && i + 1 < count && units[i + 1] == 'x';
}

[[noreturn]] void ThrowBadNameEncoding() {
    throw Common::FormatException("!bad_name_encoding", 509, "Common/UString", "ConvertToName",
                                  "UString does not represent a name");
}

// The byte of the escape whose two digit units begin at `digits`.
char ReadNameEscape(const Unicode* digits) {
    const char text[2] = {static_cast<char>(digits[0] & 0xFF), static_cast<char>(digits[1] & 0xFF)};
    std::uint32_t value = 0;
    // Zero is refused like bad digits, since it would end the terminated name early.
    if (!StringRef(text, 2).ParseHex32(value) || value == 0) {
        ThrowBadNameEncoding();
    }
    return static_cast<char>(value);
}

}  // namespace

std::string UString::ConvertToUtf8() const {
    std::string utf8;
    FromUTF16Native(GetBuffer(), GetLength(), utf8);
    return utf8;
}

std::int32_t UString::ConvertToUtf8(char* buffer, std::int32_t length, bool terminate) const {
    if (buffer == nullptr) {
        return static_cast<std::int32_t>(CountUTF8BytesFromUTF16Native(GetBuffer(), GetLength()) +
                                         (terminate ? 1 : 0));
    }
    if (length <= 0) {
        return 0;
    }
    const std::string utf8 = ConvertToUtf8();
    // One byte is held back for the 0: "abcdef" with length 4 and terminate copies "abc", writes
    // the 0 at index 3 and returns 4.
    const std::size_t room = static_cast<std::size_t>(length) - (terminate ? 1 : 0);
    const std::size_t copied = std::min(utf8.size(), room);
    std::memcpy(buffer, utf8.data(), copied);
    if (!terminate) {
        return static_cast<std::int32_t>(copied);
    }
    buffer[copied] = 0;
    return static_cast<std::int32_t>(copied + 1);
}

std::string UString::ConvertToAscii(bool latin1) const {
    const Unicode limit = latin1 ? 255 : 127;
    std::string ascii;
    ascii.reserve(GetLength());
    char escape[6];
    for (std::uint32_t i = 0; i < GetLength(); ++i) {
        const Unicode unit = GetAt(i);
        if (unit <= limit) {
            ascii.push_back(static_cast<char>(unit));
        } else {
            // The returned pointer is the end of the escape, so exactly six characters are
            // appended from an array without a terminator.
            ascii.append(escape, WriteUnitEscape(unit, escape));
        }
    }
    return ascii;
}

std::int32_t UString::ConvertToAscii(char* buffer, std::int32_t length, bool terminate,
                                     bool latin1) const {
    const Unicode limit = latin1 ? 255 : 127;
    if (buffer == nullptr) {
        std::uint32_t size = GetLength() + (terminate ? 1 : 0);
        for (std::uint32_t i = 0; i < GetLength(); ++i) {
            // The unit is already counted once, so an escape adds 5: "a" and U+20AC need 1 + 6 =
            // 7.
            size += GetAt(i) > limit ? 5 : 0;
        }
        return static_cast<std::int32_t>(size);
    }
    if (length <= 0) {
        return 0;
    }
    const std::uint32_t room = static_cast<std::uint32_t>(length);
    std::uint32_t written = 0;
    for (std::uint32_t i = 0; i < GetLength(); ++i) {
        const Unicode unit = GetAt(i);
        const std::uint32_t needed = written + (unit <= limit ? 1 : 6);
        // With a terminator one byte must stay free, hence >= instead of >. For "a" and U+20AC and
        // a room of 7, the plain form writes all 7 bytes; the terminated one stops after "a" and
        // returns 2. An escape is written whole or left out.
        if (terminate ? needed >= room : needed > room) {
            break;
        }
        if (unit <= limit) {
            buffer[written] = static_cast<char>(unit);
        } else {
            WriteUnitEscape(unit, buffer + written);
        }
        written = needed;
    }
    if (!terminate) {
        return static_cast<std::int32_t>(written);
    }
    buffer[written] = 0;
    return static_cast<std::int32_t>(written + 1);
}

std::ostream& operator<<(std::ostream& out, const UString& text) {
    return out << text.ConvertToAscii(false);
}

namespace {

// Whether the PDFDocEncoding bytes of the units would begin like a byte-order mark (FE FF,
// FF FE, EF BB BF): every reader takes such a string for UTF-16 or UTF-8.
bool StartsLikeByteOrderMark(const Unicode* units, std::uint32_t count) {
    const auto starts = [&](std::initializer_list<Unicode> mark) {
        // The length test comes first because std::equal reads as many units as the mark has.
        return count >= mark.size() && std::equal(mark.begin(), mark.end(), units);
    };
    return starts({0xFE, 0xFF}) || starts({0xFF, 0xFE}) || starts({0xEF, 0xBB, 0xBF});
}

}  // namespace

std::int32_t UString::ConvertToPDFText(std::uint8_t* buffer, std::int32_t length,
                                       bool force_unicode) const {
    const Unicode* units = GetBuffer();
    const std::uint32_t count = GetLength();
    // One unit without a PDFDocEncoding byte turns the whole string to UTF-16; the two forms are
    // never mixed. U+00FE U+00FF has bytes for both units but would read as a mark, so it goes
    // this way too.
    const bool utf16 = force_unicode || StartsLikeByteOrderMark(units, count) ||
                       std::any_of(units, units + count,
                                   [](Unicode unit) { return UnicodeToPDFDocEncoding(unit) < 0; });
    if (utf16) {
        if (buffer == nullptr) {
            // Two bytes per unit after the two-byte mark: three units need 8.
            return static_cast<std::int32_t>(2 * count + 2);
        }
        if (length < 2) {
            return 0;
        }
        buffer[0] = 0xFE;
        buffer[1] = 0xFF;
        // An odd length is rounded down so that no unit is cut in half: length 7 gives 6, which
        // holds the mark and (6 - 2) / 2 = 2 units.
        const std::uint32_t even = static_cast<std::uint32_t>(length) & ~1u;
        const std::uint32_t fitting = std::min(count, (even - 2) / 2);
        for (std::uint32_t i = 0; i < fitting; ++i) {
            buffer[2 + 2 * i] = static_cast<std::uint8_t>(units[i] >> 8);
            buffer[3 + 2 * i] = static_cast<std::uint8_t>(units[i] & 0xFF);
        }
        return static_cast<std::int32_t>(2 + 2 * fitting);
    }
    if (buffer == nullptr) {
        return static_cast<std::int32_t>(count);
    }
    // An empty string gives no bytes here; with UTF-16 forced it still has the two of the mark.
    if (count == 0 || length <= 0) {
        return 0;
    }
    const std::uint32_t written = std::min(count, static_cast<std::uint32_t>(length));
    for (std::uint32_t i = 0; i < written; ++i) {
        // The scan above has ruled out negative results for each of these units, so the cast keeps
        // the byte.
        buffer[i] = static_cast<std::uint8_t>(UnicodeToPDFDocEncoding(units[i]));
    }
    return static_cast<std::int32_t>(written);
}

FlexVector<std::uint8_t, 128> UString::ConvertToPDFTextBuffer(bool force_unicode) const {
    FlexVector<std::uint8_t, 128> bytes;
    // Both calls must get the same force_unicode, as it decides the form and with it the size.
    const std::int32_t size = ConvertToPDFText(nullptr, 0, force_unicode);
    if (size > 0) {
        bytes.Resize(static_cast<std::uint32_t>(size));
        ConvertToPDFText(bytes.GetData(), size, force_unicode);
    }
    return bytes;
}

const char* UString::ConvertToName(iStringStream& out) const {
    const Unicode* units = GetBuffer();
    const std::uint32_t count = GetLength();
    // A name cannot hold a 0 byte: its bytes are handed on as a terminated text.
    if (std::find(units, units + count, 0) != units + count) {
        ThrowBadNameEncoding();
    }
    bool has_escape = false;
    // Without an escape the whole text is one run, and the loop below with its bookkeeping is not
    // needed.
    for (std::uint32_t i = 0; i + 1 < count && !has_escape; ++i) {
        has_escape = IsNameEscape(units, count, i);
    }
    if (!has_escape) {
        AppendUtf8Run(units, count, out);
        return out.GetContents().Data();
    }
    // The run of units still to be converted as UTF-8 is [run_start, i).
    std::uint32_t run_start = 0;
    std::uint32_t previous = 0;
    std::uint32_t i = 0;
    while (i < count) {
        if (!IsNameEscape(units, count, i)) {
            previous = units[i];
            ++i;
            continue;
        }
        // What came before the escape goes out first, to keep the bytes in order.
        AppendUtf8Run(units + run_start, i - run_start, out);
        // With two backslashes before x41, the first has just gone out as text and the second is
        // dropped here; the run resumes at the 'x', so the name holds one backslash and "x41" as
        // plain characters.
        if (previous == '\\') {
            // A doubled backslash before 'x' is a literal "\x": the run goes on from the 'x'.
            run_start = i + 1;
            previous = 'x';
            i += 2;
            continue;
        }
        // An escape takes four units: backslash, 'x' and two digits. When this raises, earlier
        // runs may already be in the stream.
        if (count - i < 4) {
            ThrowBadNameEncoding();
        }
        const char byte = ReadNameEscape(units + i + 2);
        out.ExtendChars(1).data[0] = byte;
        previous = static_cast<unsigned char>(byte);
        i += 4;
        run_start = i;
    }
    // The rest after the last escape; empty when the text ends with one.
    AppendUtf8Run(units + run_start, count - run_start, out);
    return out.GetContents().Data();
}

std::int32_t UString::ConvertToUtf32(std::uint32_t* buffer, std::int32_t count,
                                     bool terminate) const {
    const std::uint32_t room =
        buffer == nullptr || count < 0 ? 0 : static_cast<std::uint32_t>(count);
    std::uint32_t stored = 0;
    const std::uint32_t code_points =
        DecodeUtf32(GetBuffer(), GetLength(), [&](std::uint32_t code_point) {
            // Code points beyond the room are still counted, so a result above the buffer's size
            // shows that the text was cut.
            if (stored < room) {
                buffer[stored++] = code_point;
            }
        });
    if (!terminate) {
        return static_cast<std::int32_t>(code_points);
    }
    // The 0 is written only if it fits: three code points in a buffer of 3 leave it out, and the
    // result is 4.
    if (stored < room) {
        buffer[stored] = 0;
    }
    return static_cast<std::int32_t>(code_points + 1);
}

std::u32string UString::ConvertToUtf32() const {
    std::u32string code_points;
    // A first walk without a buffer gives the exact count to reserve; the second fills the string.
    code_points.reserve(static_cast<std::uint32_t>(ConvertToUtf32(nullptr, 0, false)));
    DecodeUtf32(GetBuffer(), GetLength(), [&](std::uint32_t code_point) {
        code_points.push_back(static_cast<char32_t>(code_point));
    });
    return code_points;
}

std::wstring UString::ToWString() const {
    std::wstring wide;
    wide.reserve(static_cast<std::uint32_t>(ConvertToUtf32(nullptr, 0, false)));
    DecodeUtf32(GetBuffer(), GetLength(), [&](std::uint32_t code_point) {
        wide.push_back(static_cast<wchar_t>(code_point));
    });
    return wide;
}

}  // namespace qel
