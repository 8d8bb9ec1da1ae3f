// The number parsers, UTF-8 stepping and decoders of StringRef.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Common/AsciiDigits.h"
#include "Common/BufferStream.h"
#include "Common/CaseMapping.h"
#include "Common/Exception.h"
#include "Common/ExceptionKinds.h"
#include "Common/NumberText.h"
#include "Common/StringRef.h"
#include "Common/UnicodeUtils.h"

namespace qel {

namespace {

constexpr char kFile[] = "Common/StringRef";
// Longest views the C conversions are handed, each copied into a terminated buffer.
constexpr std::uint32_t kLongTextMax = 32;
constexpr std::uint32_t kHexValueTextMax = 30;
constexpr std::uint32_t kDoubleTextMax = 511;
constexpr std::uint32_t kDoubleWindow = 63;
// Code points decoded before each write of a code-point transform.
constexpr std::uint32_t kTransformBatch = 16;
// The first decimal value that does not fit in 32 bits, as text.
constexpr char kUInt32Limit[] = "4294967296";
constexpr std::uint32_t kUInt32Digits = 10;

bool IsWhiteSpace(unsigned char byte) {
    return byte == ' ' || (byte >= 9 && byte <= 13);
}

// The decimal number of ParseUInt32 (its run of digits ends at a blank or at the end).
bool ParseDecimal(StringRef text, std::uint32_t& out) {
    if (text.IsEmpty()) {
        return false;
    }
    if (text.Length() == 1 && text.Front() == '0') {
        out = 0;
        return true;
    }
    const StringRef number = text.TrimLeftAny(StringRef(" 0", 2));
    if (number.IsEmpty()) {
        return false;
    }
    const StringRef digits = number.SplitFirst(' ').first;
    if (digits.Length() > kUInt32Digits) {
        return false;
    }
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < digits.Length(); ++i) {
        if (!IsDigit(digits.Data()[i])) {
            return false;
        }
        value = value * 10 + static_cast<std::uint32_t>(digits.Data()[i] - '0');
    }
    // Ten digits at or above the limit have wrapped while being read.
    if (digits.Length() == kUInt32Digits &&
        std::memcmp(digits.Data(), kUInt32Limit, kUInt32Digits) >= 0) {
        return false;
    }
    out = value;
    return true;
}

// Converts `prefix` followed by the view with the C integer conversion; true when it used
// every byte of both.
bool ConvertLong(StringRef prefix, StringRef text, std::uint32_t max_length, std::int32_t& out) {
    if (text.Length() > max_length) {
        return false;
    }
    char buffer[2 + kLongTextMax + 1] = {};
    std::memcpy(buffer, prefix.DataOrEmpty(), prefix.Length());
    std::memcpy(buffer + prefix.Length(), text.DataOrEmpty(), text.Length());
    std::int32_t value = 0;
    const std::uint32_t used = ParseLongPrefix(buffer, value);
    if (used == 0 || used != prefix.Length() + text.Length()) {
        return false;
    }
    out = value;
    return true;
}

// The code point at the front and its bytes: 0 bytes for an empty view or a cut-off sequence,
// and for an invalid one when `tolerate_invalid` is set (instead of the decoder's error).
std::uint32_t DecodeFront(StringRef text, std::uint32_t& code_point, bool tolerate_invalid) {
    std::uint32_t used = 0;
    if (!tolerate_invalid) {
        return CodePoint_from_UTF8(text.Data(), text.Length(), &code_point, &used);
    }
    try {
        return CodePoint_from_UTF8(text.Data(), text.Length(), &code_point, &used);
    } catch (const Uni::UnicodeException&) {
        return 0;
    }
}

bool IsContinuationByte(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

int Base64TableLookup(unsigned char byte) {
    int ret = -1;
    if (byte >= 'A' && byte <= 'Z') {
        ret = byte - 'A';
    } else if (byte >= 'a' && byte <= 'z') {
        ret = byte - 'a' + 26;
    } else if (IsDigit(static_cast<char>(byte))) {
        ret = byte - '0' + 52;
    } else if (byte == '+') {
        ret = 62;
    } else if (byte == '/') {
        ret = 63;
    }
    if (!(ret >= 0)) {
        throw Common::FormatException("ret >= 0", 1236, kFile, "Base64TableLookup",
                                      "Invalid Base64 character: '\\%o'\n",
                                      static_cast<unsigned>(byte));
    }
    return ret;
}

}  // namespace

bool StringRef::ParseUInt32(std::uint32_t& out) const {
    return ParseDecimal(*this, out);
}

bool StringRef::ConsumeUInt32(std::uint32_t& out) {
    std::uint32_t run = 0;
    while (run < m_length && IsDigit(m_data[run])) {
        ++run;
    }
    if (run == 0 || !ParseDecimal(StringRef(m_data, run), out)) {
        return false;
    }
    RemovePrefix(run);
    return true;
}

bool StringRef::ParseHex32(std::uint32_t& out) const {
    if (IsEmpty()) {
        return false;
    }
    const StringRef token = TrimLeftAny(StringRef(" ", 1)).SplitFirst(' ').first;
    const StringRef digits = token.TrimLeftAny(StringRef("0", 1));
    if (digits.Length() > 8) {
        return false;
    }
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < digits.Length(); ++i) {
        const int digit = HexDigitValue(digits.Data()[i]);
        if (digit < 0) {
            return false;
        }
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    out = value;
    return true;
}

bool StringRef::ToLong(std::int32_t& out) const {
    return ConvertLong(StringRef(), *this, kLongTextMax, out);
}

bool StringRef::ParseHexValue(std::uint32_t& out) const {
    std::int32_t value = 0;
    if (!ConvertLong(StringRef("0x", 2), *this, kHexValueTextMax, value)) {
        return false;
    }
    out = static_cast<std::uint32_t>(value);
    return true;
}

bool StringRef::ToDouble(double& out) const {
    if (IsEmpty() || m_length > kDoubleTextMax) {
        return false;
    }
    char buffer[kDoubleTextMax + 1] = {};
    std::memcpy(buffer, m_data, m_length);
    double value = 0;
    if (ParseDoublePrefix(buffer, value) != m_length) {
        return false;
    }
    out = value;
    return true;
}

bool StringRef::ConsumeDouble(double& out) {
    if (IsWhiteSpace(Front())) {
        return false;
    }
    char buffer[kDoubleWindow + 1] = {};
    const std::uint32_t window = std::min(m_length, kDoubleWindow);
    std::memcpy(buffer, DataOrEmpty(), window);
    const std::uint32_t used = ParseDoublePrefix(buffer, out);
    if (used == 0) {
        return false;
    }
    RemovePrefix(used);
    return true;
}

bool StringRef::ParseBool(bool& out) const {
    const StringRef word = Trim(' ').SplitFirst(' ').first;
    if (word.EqualsIgnoreCase("false") || word.EqualsIgnoreCase("f")) {
        out = false;
        return true;
    }
    if (word.EqualsIgnoreCase("true") || word.EqualsIgnoreCase("t")) {
        out = true;
        return true;
    }
    return false;
}

std::uint32_t StringRef::PopCodePoint() {
    std::uint32_t code_point = 0;
    PopCodePoint(code_point);
    return code_point;
}

std::uint32_t StringRef::PopCodePoint(std::uint32_t& out) {
    const std::uint32_t used = DecodeFront(*this, out, false);
    RemovePrefix(used);
    return used;
}

std::uint32_t StringRef::PopBackCodePoint() {
    if (IsEmpty()) {
        return 0;
    }
    std::uint32_t code_point = 0;
    std::uint32_t used = 0;
    CodePoint_from_UTF8_Back(m_data, m_length, &code_point, &used);
    if (used == 0) {
        return code_point;
    }
    // The decoder reports the bytes of the sequence it found; the code point starts after the
    // continuation bytes at the end (at most three, or the decoder would have raised), which
    // are dropped with it so that the next step does not find the same code point again.
    std::uint32_t start = m_length - 1;
    while (start > 0 && m_length - start < 4 &&
           IsContinuationByte(static_cast<unsigned char>(m_data[start]))) {
        --start;
    }
    RemoveSuffix(m_length - start);
    return code_point;
}

std::pair<std::uint32_t, std::uint32_t> StringRef::PeekCodePoint(std::uint32_t n) const {
    StringRef rest = *this;
    std::uint32_t last = 0;
    std::uint32_t total = 0;
    for (std::uint64_t decoded = 0; decoded <= n && !rest.IsEmpty(); ++decoded) {
        std::uint32_t code_point = 0;
        const std::uint32_t used = DecodeFront(rest, code_point, false);
        if (used == 0) {
            break;
        }
        last = code_point;
        total += used;
        rest.RemovePrefix(used);
    }
    return {last, total};
}

bool StringRef::EqualsIgnoreCase(StringRef other) const {
    if (m_length != other.m_length) {
        return false;
    }
    if (m_data == other.m_data || m_length == 0) {
        return true;
    }
    StringRef a = *this;
    StringRef b = other;
    while (!a.IsEmpty() && !b.IsEmpty()) {
        std::uint32_t a_code_point = 0;
        std::uint32_t b_code_point = 0;
        const std::uint32_t a_used = DecodeFront(a, a_code_point, true);
        const std::uint32_t b_used = a_used != 0 ? DecodeFront(b, b_code_point, true) : 0;
        if (a_used == 0 || b_used == 0) {
            return a == b;
        }
        if (ToLowerCodePoint(a_code_point) != ToLowerCodePoint(b_code_point)) {
            return false;
        }
        a.RemovePrefix(a_used);
        b.RemovePrefix(b_used);
    }
    return a.IsEmpty() && b.IsEmpty();
}

StringRef StringRef::MapCodePoints(iBufferStream& stream,
                                   std::uint32_t (*map)(std::uint32_t)) const {
    const std::uint32_t start = stream.GetContents().Length();
    StringRef src = *this;
    std::uint32_t batch[kTransformBatch];
    while (!src.IsEmpty()) {
        const std::uint32_t last_size = src.Length();
        std::uint32_t count = 0;
        while (count < kTransformBatch && !src.IsEmpty()) {
            std::uint32_t code_point = 0;
            const std::uint32_t used = DecodeFront(src, code_point, false);
            if (used == 0) {
                break;
            }
            batch[count++] = map(code_point);
            src.RemovePrefix(used);
        }
        if (!(last_size != src.Length())) {
            throw Common::FormatException("last_size != src.size()", 1169, kFile, "do_transform",
                                          "string not valid utf8");
        }
        const WritableSpan<unsigned char> room = stream.ExtendBytes(4 * count);
        std::uint32_t read = 0;
        std::uint32_t written = 0;
        UTF32Nat_to_UTF8(batch, count, reinterpret_cast<char*>(room.data), room.size, &read,
                         &written);
        stream.DropBack(room.size - written);
    }
    const StringRef contents = stream.GetContents();
    return StringRef(contents.Data() + start, contents.Length() - start);
}

StringRef StringRef::ToLowerUtf8(iBufferStream& stream) const {
    return MapCodePoints(stream, ToLowerCodePoint);
}

StringRef StringRef::ToUpperUtf8(iBufferStream& stream) const {
    return MapCodePoints(stream, ToUpperCodePoint);
}

StringRef Base64Decoded(StringRef text, iBufferStream& stream) {
    // The room asked for is 4/3 of the text, capped at what a request can express: the decoded
    // bytes (3/4 of the text at most) always fit.
    const std::uint64_t wanted = (static_cast<std::uint64_t>(text.Length()) * 4 + 2) / 3;
    const WritableSpan<unsigned char> room = stream.ExtendBytes(
        static_cast<std::uint32_t>(std::min<std::uint64_t>(wanted, 0xFFFFFFFFu)));
    const StringRef in = text.TrimRightAny(StringRef("=", 1));
    if (in.IsEmpty()) {
        stream.DropBack(room.size);
        return StringRef();
    }
    const std::uint32_t in_size = in.Length();
    if (!(in_size % 4 != 1)) {
        throw Common::FormatException("in_size % 4 != 1", 1320, kFile, "Base64Decoded",
                                      "Invalid base64 data!");
    }
    // Six bits per character, a byte out whenever eight are gathered: a final group of 2 or 3
    // characters gives 1 or 2 bytes, and the bits left over in its last character are ignored.
    const unsigned char* src = reinterpret_cast<const unsigned char*>(in.Data());
    unsigned char* out = room.data;
    std::uint32_t bits = 0;
    std::uint32_t bit_count = 0;
    for (std::uint32_t i = 0; i < in_size; ++i) {
        bits = (bits << 6) | static_cast<std::uint32_t>(Base64TableLookup(src[i]));
        bit_count += 6;
        if (bit_count >= 8) {
            bit_count -= 8;
            *out++ = static_cast<unsigned char>(bits >> bit_count);
            bits &= (1u << bit_count) - 1;
        }
    }
    const std::uint32_t written = static_cast<std::uint32_t>(out - room.data);
    stream.DropBack(room.size - written);
    const StringRef contents = stream.GetContents();
    return StringRef(contents.End() - written, written);
}

StringRef PercentDecode(StringRef text, iStringStream& stream) {
    const std::uint32_t n = text.Length();
    const WritableSpan<char> room = stream.ExtendChars(n);
    const char* src = text.Data();
    char* out = room.data;
    for (std::uint32_t i = 0; i < n;) {
        if (src[i] != '%') {
            *out++ = src[i++];
            continue;
        }
        std::uint32_t byte = 0;
        if (n - i < 3 || !StringRef(src + i + 1, 2).ParseHexValue(byte)) {
            stream.DropBack(n);
            return StringRef();
        }
        *out++ = static_cast<char>(byte);
        i += 3;
    }
    stream.DropBack(n - static_cast<std::uint32_t>(out - room.data));
    return stream.GetContents();
}

}  // namespace qel
