/*
 * Converts between UTF-8, UTF-16 and UTF-32, one code point at a time or in runs, and checks
 * whether bytes are UTF-8. ConvertRun is the loop behind the run routines; a reader and a writer
 * type plug the input and output forms into it. It stops in front of a code point that is cut off
 * or does not fit and reports how far it got, so callers resume from there. The whole-text
 * functions repeat such runs through a fixed stack buffer. Malformed text mostly raises a Unicode
 * exception, while the checking functions at the end answer with a value.
 */
#include "Common/UnicodeUtils.h"

#include <algorithm>
#include <cstddef>

#include "Common/ExceptionKinds.h"
#include "Common/Warning.h"

// Host-order and swapped routines stand for little-endian and big-endian text only on such a host,
// and the converter table assigns its slots on that basis.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "host order is little-endian");

namespace qel {

namespace {

constexpr const char* kFile = "Common/UnicodeUtils";
constexpr std::uint32_t kMaxCodePoint = 0x10FFFF;

// Callers pass the condition text, line number and function name as fixed values, so the reported
// line does not follow edits to the code.
[[noreturn]] void Raise(const char* condition, std::int32_t line, const char* function,
                        const char* message) {
    throw Uni::UnicodeException(condition, line, kFile, function, message, 0);
}

bool IsSurrogate(std::uint32_t value) {
    return value >= 0xD800 && value <= 0xDFFF;
}

// Unit values in host order, from and to units stored in host or swapped order.
template <bool kSwapped>
std::uint32_t Load16(std::uint16_t unit) {
    return kSwapped ? __builtin_bswap16(unit) : unit;
}
template <bool kSwapped>
std::uint16_t Store16(std::uint32_t value) {
    // The value is cut to 16 bits before the swap, so the bytes exchanged are the two that are
    // kept: 0xD83D is stored swapped as 0x3DD8.
    const std::uint16_t unit = static_cast<std::uint16_t>(value);
    return kSwapped ? __builtin_bswap16(unit) : unit;
}
template <bool kSwapped>
std::uint32_t Load32(std::uint32_t unit) {
    return kSwapped ? __builtin_bswap32(unit) : unit;
}
template <bool kSwapped>
std::uint32_t Store32(std::uint32_t value) {
    return kSwapped ? __builtin_bswap32(value) : value;
}

// The code point of a surrogate unit `hi` (host order) and the units after it; returns the
// units used, 0 when the text ends after a high surrogate.
template <bool kSwapped>
std::uint32_t DecodeSurrogate(std::uint32_t hi, const std::uint16_t* rest, std::uint32_t rest_count,
                              std::uint32_t& code_point) {
    const char* function =
        kSwapped ? "CodePoint_from_UTF16Swp_Surrogate" : "CodePoint_from_UTF16Nat_Surrogate";
    // A surrogate above 0xDBFF is a low one, which cannot start a pair.
    if (hi > 0xDBFF) {
        Raise("hiUnit <= 0xDBFF", kSwapped ? 2087 : 1655, function,
              "Bad UTF16 - leading low surrogate");
    }
    if (rest_count == 0) {
        return 0;
    }
    // The two byte orders differ on a bad second unit. The swapped form raises; the host-order
    // form reports a warning and, once that returns, goes on with the low 10 bits of whatever unit
    // follows. Units D800 0041 then give 0x10041 and count as two units used.
    const std::uint32_t lo = Load16<kSwapped>(rest[0]);
    if (lo < 0xDC00 || lo > 0xDFFF) {
        const char* condition = "!((loUnit < 0xDC00) || (0xDFFF < loUnit))";
        const char* message = "Bad UTF16 - missing low surrogate";
        if (kSwapped) {
            Raise(condition, 2091, function, message);
        }
        Common::ReportWarning(condition, 1659, kFile, function, message);
    }
    // Each half carries 10 bits of the code point minus 0x10000. For D83D DE00 the halves are 0x3D
    // and 0x200, which join to 0xF600 and give 0x1F600.
    code_point = (((hi & 0x3FF) << 10) | (lo & 0x3FF)) + 0x10000;
    return 2;
}

// Decodes the first code point and returns the units used. A result of 0 means empty input or a
// high surrogate with nothing after it; code_point is then 0.
template <bool kSwapped>
std::uint32_t DecodeUtf16(const std::uint16_t* in, std::uint32_t count, std::uint32_t& code_point) {
    code_point = 0;
    if (count == 0) {
        return 0;
    }
    const std::uint32_t first = Load16<kSwapped>(in[0]);
    if (!IsSurrogate(first)) {
        code_point = first;
        return 1;
    }
    // When the surrogate is the last unit, the pointer is one past the end, and the remaining
    // count of 0 keeps it from being read.
    return DecodeSurrogate<kSwapped>(first, in + 1, count - 1, code_point);
}

// A code point above U+FFFF as a surrogate pair: 0 when two units of room are not left.
template <bool kSwapped>
std::uint32_t EncodeSurrogatePair(std::uint32_t code_point, std::uint16_t* out,
                                  std::uint32_t capacity) {
    // The range is checked before the room, so a value above 0x10FFFF raises even when the output
    // is full.
    if (code_point > kMaxCodePoint) {
        if (kSwapped) {
            Raise("cpIn <= 0x10FFFF", 2032, "CodePoint_to_UTF16Swp_Surrogate",
                  "Bad UTF32 - out of range");
        }
        Raise("cpIn <= 0x10FFFF", 1600, "CodePoint_to_UTF16Nat_Surrogate",
              "UTF32 codepoint is out of range");
    }
    if (capacity < 2) {
        return 0;
    }
    const std::uint32_t offset = code_point - 0x10000;
    out[0] = Store16<kSwapped>(0xD800 | (offset >> 10));
    // The low 10 bits can come from the code point itself, since subtracting 0x10000 does not
    // change them. For 0x1F600 the offset is 0xF600, giving D83D and then DE00.
    out[1] = Store16<kSwapped>(0xDC00 | (code_point & 0x3FF));
    return 2;
}

template <bool kSwapped>
std::uint32_t EncodeUtf16(std::uint32_t code_point, std::uint16_t* out, std::uint32_t capacity) {
    // With no room the answer is 0 for every value, even one that would otherwise raise. Once
    // there is room, a surrogate value raises here, unlike in Utf16Writer.
    if (capacity == 0) {
        return 0;
    }
    if (code_point <= 0xFFFF && !IsSurrogate(code_point)) {
        out[0] = Store16<kSwapped>(code_point);
        return 1;
    }
    if (IsSurrogate(code_point)) {
        Raise("false", kSwapped ? 2067 : 1635,
              kSwapped ? "CodePoint_to_UTF16Swp" : "CodePoint_to_UTF16Nat",
              "Bad UTF32 - surrogate code point");
    }
    return EncodeSurrogatePair<kSwapped>(code_point, out, capacity);
}

// Readers and writers of the forms for ConvertRun. A reader says which units are a code point
// of their own (`IsSingle`, value by `Single`) and decodes one code point (`Decode`: units used,
// 0 for an incomplete sequence at the end). A writer says which code points take one unit
// (`IsSingle`, unit by `Single`) and encodes one code point (`Encode`: units written, 0 when
// they do not fit).
struct Utf8Reader {
    using Unit = char;
    // The cast matters where char is signed: a byte of 0x80 or above would be negative and pass as
    // a single unit.
    static bool IsSingle(char unit) { return static_cast<unsigned char>(unit) < 0x80; }
    static std::uint32_t Single(char unit) { return static_cast<unsigned char>(unit); }
    static std::uint32_t Decode(const char* in, std::uint32_t count, std::uint32_t& code_point) {
        std::uint32_t used = 0;
        // The routine returns the same number it stores in `used`, so the local only fills the
        // parameter.
        return CodePoint_from_UTF8(in, count, &code_point, &used);
    }
};

template <bool kSwapped>
struct Utf16Reader {
    using Unit = std::uint16_t;
    // Any surrogate, high or low, is left to Decode, which pairs it or reports it.
    static bool IsSingle(Unit unit) { return !IsSurrogate(Load16<kSwapped>(unit)); }
    static std::uint32_t Single(Unit unit) { return Load16<kSwapped>(unit); }
    static std::uint32_t Decode(const Unit* in, std::uint32_t count, std::uint32_t& code_point) {
        return DecodeUtf16<kSwapped>(in, count, code_point);
    }
};

template <bool kSwapped>
struct Utf32Reader {
    using Unit = std::uint32_t;
    // Each unit is a whole code point, so Decode is reached only when the writer needs more than
    // one unit for the value, such as 0x1F600 toward UTF-16.
    static bool IsSingle(Unit) { return true; }
    static std::uint32_t Single(Unit unit) { return Load32<kSwapped>(unit); }
    static std::uint32_t Decode(const Unit* in, std::uint32_t, std::uint32_t& code_point) {
        code_point = Single(in[0]);
        return 1;
    }
};

struct Utf8Writer {
    using Unit = char;
    static bool IsSingle(std::uint32_t code_point) { return code_point < 0x80; }
    static char Single(std::uint32_t code_point) { return static_cast<char>(code_point); }
    static std::uint32_t Encode(std::uint32_t code_point, char* out, std::uint32_t capacity) {
        // Writes without looking at the capacity, relying on ConvertRun to call Encode only while
        // there is room for one unit.
        if (IsSingle(code_point)) {
            out[0] = Single(code_point);
            return 1;
        }
        std::uint32_t written = 0;
        return CodePoint_to_UTF8_Multi(code_point, out, capacity, &written);
    }
};

// Toward UTF-16 from UTF-32 or UTF-8: values up to 0xFFFF are one unit, surrogates unchecked.
template <bool kSwapped>
struct Utf16Writer {
    using Unit = std::uint16_t;
    static bool IsSingle(std::uint32_t code_point) { return code_point <= 0xFFFF; }
    static Unit Single(std::uint32_t code_point) { return Store16<kSwapped>(code_point); }
    static std::uint32_t Encode(std::uint32_t code_point, Unit* out, std::uint32_t capacity) {
        // Reached for a multi-byte UTF-8 sequence that fits one unit: E2 82 AC decodes to 0x20AC
        // and is stored here. One free unit is enough and is guaranteed by ConvertRun.
        if (IsSingle(code_point)) {
            out[0] = Single(code_point);
            return 1;
        }
        return EncodeSurrogatePair<kSwapped>(code_point, out, capacity);
    }
};

template <bool kSwapped>
struct Utf32Writer {
    using Unit = std::uint32_t;
    // Every code point fits one unit, so Encode never has to answer 0.
    static bool IsSingle(std::uint32_t) { return true; }
    static Unit Single(std::uint32_t code_point) { return Store32<kSwapped>(code_point); }
    static std::uint32_t Encode(std::uint32_t code_point, Unit* out, std::uint32_t) {
        out[0] = Single(code_point);
        return 1;
    }
};

// The loop of every run routine: a stretch of units that convert one to one, then one code
// point, until the input ends, the output is full or the next code point cannot be finished.
// The output is never full when Encode is called.
template <class tReader, class tWriter>
void ConvertRun(const typename tReader::Unit* in, std::uint32_t in_count,
                typename tWriter::Unit* out, std::uint32_t capacity, std::uint32_t* read,
                std::uint32_t* written) {
    std::uint32_t i = 0;
    std::uint32_t o = 0;
    while (i < in_count && o < capacity) {
        // The fast stretch: no call to Decode or Encode while both sides need just one unit, as
        // with ASCII text.
        while (i < in_count && o < capacity && tReader::IsSingle(in[i]) &&
               tWriter::IsSingle(tReader::Single(in[i]))) {
            out[o++] = tWriter::Single(tReader::Single(in[i++]));
        }
        // Without this check Decode could be handed no input, or Encode a full output.
        if (i == in_count || o == capacity) {
            break;
        }
        std::uint32_t code_point = 0;
        const std::uint32_t used = tReader::Decode(in + i, in_count - i, code_point);
        // The input ends inside a sequence. Its units stay unread, so the caller sees them as the
        // remainder.
        if (used == 0) {
            break;
        }
        const std::uint32_t units = tWriter::Encode(code_point, out + o, capacity - o);
        // The decoded code point is dropped and its input left unread. Converting UTF-32 0x41,
        // 0x1F600 into two UTF-16 units stores 0x41, finds one unit left for a pair, and ends with
        // 1 read and 1 written.
        if (units == 0) {
            break;
        }
        i += used;
        o += units;
    }
    *read = i;
    *written = o;
}

// Shared by the two ways CodePoint_from_UTF8_Back can run out of bytes: empty text, and no
// starting byte within the last four.
[[noreturn]] void RaiseBackLength() {
    Raise("num_bytes <= 4 && num_bytes <= utf8_len", 1544, "CodePoint_from_UTF8_Back",
          "Invalid UTF8 sequence length");
}

}  // namespace

// Defines a named function around one ConvertRun instance. Plain functions are needed because the
// converter table and RunWrapper take their addresses.
#define QEL_RUN_ROUTINE(Name, Reader, Writer)                                        \
    void Name(const Reader::Unit* in, std::uint32_t in_count, Writer::Unit* out,     \
              std::uint32_t capacity, std::uint32_t* read, std::uint32_t* written) { \
        ConvertRun<Reader, Writer>(in, in_count, out, capacity, read, written);      \
    }

// In these names Nat goes with the argument false and Swp with true. A mismatch would still
// compile, as both orders use the same unit type.
QEL_RUN_ROUTINE(UTF32Nat_to_UTF16Nat, Utf32Reader<false>, Utf16Writer<false>)
QEL_RUN_ROUTINE(UTF32Nat_to_UTF16Swp, Utf32Reader<false>, Utf16Writer<true>)
QEL_RUN_ROUTINE(UTF32Swp_to_UTF16Nat, Utf32Reader<true>, Utf16Writer<false>)
QEL_RUN_ROUTINE(UTF32Swp_to_UTF16Swp, Utf32Reader<true>, Utf16Writer<true>)
QEL_RUN_ROUTINE(UTF16Nat_to_UTF32Nat, Utf16Reader<false>, Utf32Writer<false>)
QEL_RUN_ROUTINE(UTF16Nat_to_UTF32Swp, Utf16Reader<false>, Utf32Writer<true>)
QEL_RUN_ROUTINE(UTF16Swp_to_UTF32Nat, Utf16Reader<true>, Utf32Writer<false>)
QEL_RUN_ROUTINE(UTF16Swp_to_UTF32Swp, Utf16Reader<true>, Utf32Writer<true>)
QEL_RUN_ROUTINE(UTF32Nat_to_UTF8, Utf32Reader<false>, Utf8Writer)
QEL_RUN_ROUTINE(UTF32Swp_to_UTF8, Utf32Reader<true>, Utf8Writer)
QEL_RUN_ROUTINE(UTF16Nat_to_UTF8, Utf16Reader<false>, Utf8Writer)
QEL_RUN_ROUTINE(UTF16Swp_to_UTF8, Utf16Reader<true>, Utf8Writer)
QEL_RUN_ROUTINE(UTF8_to_UTF32Nat, Utf8Reader, Utf32Writer<false>)
QEL_RUN_ROUTINE(UTF8_to_UTF32Swp, Utf8Reader, Utf32Writer<true>)
QEL_RUN_ROUTINE(UTF8_to_UTF16Nat, Utf8Reader, Utf16Writer<false>)
QEL_RUN_ROUTINE(UTF8_to_UTF16Swp, Utf8Reader, Utf16Writer<true>)

#undef QEL_RUN_ROUTINE

std::uint32_t CodePoint_from_UTF16Nat(const std::uint16_t* in, std::uint32_t count,
                                      std::uint32_t* code_point, std::uint32_t* used) {
    *used = DecodeUtf16<false>(in, count, *code_point);
    return *used;
}

// Reads big-endian units, the host being little-endian. A bad second surrogate raises here, where
// the host-order form warns.
std::uint32_t CodePoint_from_UTF16Swp(const std::uint16_t* in, std::uint32_t count,
                                      std::uint32_t* code_point, std::uint32_t* used) {
    *used = DecodeUtf16<true>(in, count, *code_point);
    return *used;
}

// Returns 0 with nothing written when the room is too small: one unit of room is enough for 0x20AC
// but not for 0x1F600.
std::uint32_t CodePoint_to_UTF16Nat(std::uint32_t code_point, std::uint16_t* out,
                                    std::uint32_t capacity, std::uint32_t* written) {
    *written = EncodeUtf16<false>(code_point, out, capacity);
    return *written;
}

std::uint32_t CodePoint_to_UTF16Swp(std::uint32_t code_point, std::uint16_t* out,
                                    std::uint32_t capacity, std::uint32_t* written) {
    *written = EncodeUtf16<true>(code_point, out, capacity);
    return *written;
}

// Handles values of 0x80 and above only; callers write smaller ones themselves. The shortest size
// chosen here is two bytes, so 0x41 would come out as C1 81. Bad values raise before the room is
// looked at, and too little room returns 0 with nothing written.
std::uint32_t CodePoint_to_UTF8_Multi(std::uint32_t code_point, char* out, std::uint32_t capacity,
                                      std::uint32_t* written) {
    const char* function = "CodePoint_to_UTF8_Multi";
    if (code_point > kMaxCodePoint) {
        Raise("cpIn <= 0x10FFFF", 1409, function, "UTF32 codepoint is out of range");
    }
    if (IsSurrogate(code_point)) {
        Raise("!((0xD800 <= cpIn) && (cpIn <= 0xDFFF))", 1410, function, "Bad UTF32 codepoint");
    }
    const std::uint32_t size = code_point < 0x800 ? 2 : code_point < 0x10000 ? 3 : 4;
    *written = 0;
    if (capacity < size) {
        return 0;
    }
    // The lead byte carries the length marker and the top bits; each continuation byte 6 bits.
    static constexpr std::uint32_t kLeadMarks[5] = {0, 0, 0xC0, 0xE0, 0xF0};
    // Fills from the last byte to the first, taking the low 6 bits each time, so what remains for
    // the lead byte is the top part. For 0x20AC: AC, then 82, and 0x2 is left, making the lead E2.
    for (std::uint32_t i = size - 1; i > 0; --i) {
        out[i] = static_cast<char>(0x80 | (code_point & 0x3F));
        code_point >>= 6;
    }
    out[0] = static_cast<char>(kLeadMarks[size] | code_point);
    *written = size;
    return size;
}

// Decodes a sequence whose first byte is not ASCII. It returns 0 only for text that ends too
// early; bytes that cannot form a sequence raise. Both outputs are set to 0 first and keep that
// value when it returns 0 or raises.
std::uint32_t CodePoint_from_UTF8_Multi(const char* bytes, std::uint32_t count,
                                        std::uint32_t* code_point, std::uint32_t* used) {
    const char* function = "CodePoint_from_UTF8_Multi";
    *used = 0;
    *code_point = 0;
    if (count == 0) {
        return 0;
    }
    const std::uint32_t lead = static_cast<unsigned char>(bytes[0]);
    // Stays 0 for a continuation byte, an ASCII byte or 0xF8 and above, which the check below
    // turns into an exception.
    std::uint32_t bytesNeeded = 0;
    if (lead >= 0xC0 && lead <= 0xDF) {
        bytesNeeded = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        bytesNeeded = 3;
    } else if (lead >= 0xF0 && lead <= 0xF7) {
        bytesNeeded = 4;
    }
    if ((bytesNeeded < 2) || (bytesNeeded > 4)) {
        Raise("!((bytesNeeded < 2) || (bytesNeeded > 4))", 1491, function,
              "Invalid UTF8 sequence length");
    }
    // Comes before the continuation bytes are examined, so a short sequence counts as incomplete,
    // not as invalid. ConvertRun depends on the 0 to stop in front of it.
    if (count < bytesNeeded) {
        return 0;
    }
    static constexpr std::uint32_t kLeadBits[5] = {0, 0, 0x1F, 0x0F, 0x07};
    // The mask removes the length marker, and each further byte adds 6 bits. E2 82 AC starts with
    // 0x2, becomes 0x82 and ends as 0x20AC.
    std::uint32_t inUnit = lead & kLeadBits[bytesNeeded];
    for (std::uint32_t i = 1; i < bytesNeeded; ++i) {
        const std::uint32_t next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0) != 0x80) {
            Raise("(utf8In[i] & UINT32_C(0xC0)) == UINT32_C(0x80)", 1502, function,
                  "Invalid UTF8 data");
        }
        inUnit = (inUnit << 6) | (next & 0x3F);
    }
    if (bytesNeeded == 3 && IsSurrogate(inUnit)) {
        Raise("!((0xD800 <= inUnit) && (inUnit <= 0xDFFF))", 1518, function, "Bad UTF8 code point");
    }
    // Four bytes carry 21 bits, more than Unicode uses: F4 90 80 80 gives 0x110000 and is refused.
    if (bytesNeeded == 4 && inUnit > kMaxCodePoint) {
        Raise("inUnit <= 0x10FFFF", 1523, function, "UTF8 codepoint is out of range");
    }
    *code_point = inUnit;
    *used = bytesNeeded;
    return bytesNeeded;
}

std::uint32_t CodePoint_from_UTF8(const char* bytes, std::uint32_t count, std::uint32_t* code_point,
                                  std::uint32_t* used) {
    if (count == 0) {
        *code_point = 0;
        *used = 0;
        return 0;
    }
    // ASCII is answered here, since the multi-byte routine raises for a first byte below 0x80.
    if (Utf8Reader::IsSingle(bytes[0])) {
        *code_point = Utf8Reader::Single(bytes[0]);
        *used = 1;
        return 1;
    }
    return CodePoint_from_UTF8_Multi(bytes, count, code_point, used);
}

// Finds the last code point of the text by looking back for its first byte, then decodes forward
// from it. Empty text raises, unlike in the forward routines, which return 0.
std::uint32_t CodePoint_from_UTF8_Back(const char* bytes, std::uint32_t count,
                                       std::uint32_t* code_point, std::uint32_t* used) {
    if (count == 0) {
        RaiseBackLength();
    }
    const auto byte_at = [&](std::uint32_t distance) {
        return static_cast<unsigned char>(bytes[count - distance]);
    };
    if (byte_at(1) < 0x80) {
        *code_point = byte_at(1);
        *used = 1;
        return 1;
    }
    // A starting byte with nothing after it. With a count of 1 the decoder returns 0 for an
    // incomplete sequence, or raises when the byte cannot start one.
    if (byte_at(1) >= 0xC0) {
        return CodePoint_from_UTF8_Multi(bytes + count - 1, 1, code_point, used);
    }
    // A continuation byte: look back for the byte that starts its sequence. The distance of a
    // byte counts it and every byte after it.
    for (std::uint32_t num_bytes = 2;; ++num_bytes) {
        // No sequence is longer than four bytes, and the distance must not pass the front of the
        // text; the loop ends here or at a return.
        if (!(num_bytes <= 4 && num_bytes <= count)) {
            RaiseBackLength();
        }
        const std::uint32_t byte = byte_at(num_bytes);
        if (byte < 0x80) {
            *code_point = byte;
            *used = 1;
            return 1;
        }
        if (byte >= 0xC0) {
            // In 41 E2 82 AC the byte AC is at distance 1, 82 at 2 and E2 at 3, so decoding starts
            // at index 1 with three bytes and gives 0x20AC.
            return CodePoint_from_UTF8_Multi(bytes + count - num_bytes, num_bytes, code_point,
                                             used);
        }
    }
}

// The result is a view into `buffer`, which the caller must keep alive and unchanged while using
// it. The buffer is taken to have room for 8 bytes, though a code point takes at most 4.
// Surrogates and values above 0x10FFFF raise.
StringRef Uni::CodePointToUtf8(std::uint32_t code_point, char* buffer) {
    if (code_point < 0x80) {
        buffer[0] = static_cast<char>(code_point);
        return StringRef(buffer, 1);
    }
    std::uint32_t written = 0;
    CodePoint_to_UTF8_Multi(code_point, buffer, 8, &written);
    return StringRef(buffer, written);
}

namespace {

// Room for twice `count` bytes: the most a UTF-16 text of `count` units, or the units of
// `count` UTF-8 bytes, can take.
void ReserveTwice(std::string& out, std::uint32_t count) {
    // The product is taken in 64 bits so that it cannot wrap, and capped because reserve throws
    // above max_size. This is a starting capacity, not a limit: in FromUTF16Native a unit such as
    // 0x20AC takes three bytes, and append then grows the string.
    out.reserve(static_cast<std::size_t>(
        std::min<std::uint64_t>(std::uint64_t{2} * count, out.max_size())));
}

// Raised when a pass writes nothing although input is left.
[[noreturn]] void RaiseIncomplete(std::int32_t line, const char* function) {
    Raise("writeCount>0", line, function, "Incomplete Unicode at end of string");
}

}  // namespace

// Replaces `out` with the UTF-16 units in host order, as raw bytes, two per unit. `bytes` must not
// point into `out`, which is cleared first. If the text turns out to be bad, `out` keeps what
// earlier passes converted.
void ToUTF16Native(const char* bytes, std::uint32_t count, std::string& out) {
    out.clear();
    ReserveTwice(out, count);
    std::uint16_t chunk[8192];
    while (count != 0) {
        std::uint32_t read = 0;
        std::uint32_t writeCount = 0;
        UTF8_to_UTF16Nat(bytes, count, chunk, 8192, &read, &writeCount);
        // The chunk always has room for a surrogate pair, so writing nothing means that the rest
        // is a cut-off sequence. Without the check the loop would never end. For 41 E2 82 the
        // first pass stores 0x41 and the second raises here.
        if (!(writeCount > 0)) {
            RaiseIncomplete(1167, "ToUTF16Native");
        }
        out.append(reinterpret_cast<const char*>(chunk), std::size_t{writeCount} * 2);
        // A pair that no longer fits the end of the chunk is not counted in `read`, so the next
        // pass converts it whole.
        bytes += read;
        count -= read;
    }
}

// The reverse of ToUTF16Native, with the same clearing of `out` and the same passes. Text that
// ends in a high surrogate raises as incomplete.
void FromUTF16Native(const std::uint16_t* units, std::uint32_t count, std::string& out) {
    out.clear();
    ReserveTwice(out, count);
    char chunk[16384];
    while (count != 0) {
        std::uint32_t read = 0;
        std::uint32_t writeCount = 0;
        UTF16Nat_to_UTF8(units, count, chunk, sizeof(chunk), &read, &writeCount);
        if (!(writeCount > 0)) {
            RaiseIncomplete(1272, "FromUTF16Native");
        }
        out.append(chunk, writeCount);
        units += read;
        count -= read;
    }
}

// Gets the size by running the real conversion and throwing the bytes away, so it agrees with what
// FromUTF16Native would append and raises in the same cases. The scratch buffer must hold at least
// 4 bytes, or a surrogate pair would never fit and would be taken for incomplete text.
std::uint32_t CountUTF8BytesFromUTF16Native(const std::uint16_t* units, std::uint32_t count) {
    char scratch[32];
    std::uint32_t total = 0;
    while (count != 0) {
        std::uint32_t read = 0;
        std::uint32_t writeCount = 0;
        UTF16Nat_to_UTF8(units, count, scratch, sizeof(scratch), &read, &writeCount);
        if (!(writeCount > 0)) {
            RaiseIncomplete(1289, "CountUTF8BytesFromUTF16Native");
        }
        total += writeCount;
        units += read;
        count -= read;
    }
    return total;
}

namespace {

// Runs one routine once and returns the unread rest together with the output and its count. A
// cut-off sequence at the end does not raise here; it stays in the rest, so a caller that loops
// must stop when nothing more is written.
template <class tIn, class tOut, class tRoutine>
ConversionResult<tIn, tOut> RunWrapper(tRoutine routine, const tIn* in, std::uint32_t in_count,
                                       tOut* out, std::uint32_t capacity) {
    // Empty input gives a null output pointer too, not `out`.
    if (in_count == 0) {
        return {nullptr, 0, nullptr, 0};
    }
    std::uint32_t read = 0;
    std::uint32_t written = 0;
    routine(in, in_count, out, capacity, &read, &written);
    return {in + read, in_count - read, out, written};
}

}  // namespace

ConversionResult<char, std::uint32_t> UTF8ToUTF32Run(StringRef in, std::uint32_t* out,
                                                     std::uint32_t capacity) {
    ConversionResult<char, std::uint32_t> result =
        RunWrapper(UTF8_to_UTF32Nat, in.Data(), in.Length(), out, capacity);
    // The rest as a normal view: no pointer when nothing is left.
    const StringRef rest(result.m_rest, result.m_rest_count);
    result.m_rest = rest.Data();
    return result;
}

// When everything is read, the rest pointer is one past the input rather than null, as also in the
// two functions below. Test the count, not the pointer.
ConversionResult<std::uint32_t, char> UTF32ToUTF8Run(UnitSpan<std::uint32_t> in, char* out,
                                                     std::uint32_t capacity) {
    return RunWrapper(UTF32Nat_to_UTF8, in.data, in.count, out, capacity);
}

ConversionResult<std::uint32_t, std::uint16_t> UTF32ToUTF16NativeRun(UnitSpan<std::uint32_t> in,
                                                                     std::uint16_t* out,
                                                                     std::uint32_t capacity) {
    return RunWrapper(UTF32Nat_to_UTF16Nat, in.data, in.count, out, capacity);
}

ConversionResult<std::uint16_t, char> UTF16NativeToUTF8Run(UnitSpan<std::uint16_t> in, char* out,
                                                           std::uint32_t capacity) {
    return RunWrapper(UTF16Nat_to_UTF8, in.data, in.count, out, capacity);
}

// Answers 1 for valid and 10 for invalid; empty text and text with a 0 byte are invalid. Only the
// starting bytes and the number and range of continuation bytes are checked, not the decoded
// value: ED A0 80 passes here, while WellFormedUtf8Front refuses it as the surrogate 0xD800.
std::int32_t DetectUtf8(StringRef bytes) {
    constexpr std::int32_t kValid = 1;
    constexpr std::int32_t kInvalid = 10;
    const std::uint32_t length = bytes.Length();
    if (length == 0) {
        return kInvalid;
    }
    const char* data = bytes.Data();
    for (std::uint32_t i = 0; i < length;) {
        const std::uint32_t lead = static_cast<unsigned char>(data[i++]);
        if (lead == 0) {
            return kInvalid;
        }
        if (lead < 0x80) {
            continue;
        }
        std::uint32_t continuations = 0;
        // C0 and C1 are left out because they could only spell values below 0x80. Above F4 every
        // value would exceed 0x10FFFF.
        if (lead >= 0xC2 && lead <= 0xDF) {
            continuations = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            continuations = 2;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            continuations = 3;
        } else {
            return kInvalid;
        }
        // `i` has already passed the starting byte and is at most `length`, so the subtraction
        // cannot wrap.
        if (length - i < continuations) {
            return kInvalid;
        }
        for (; continuations != 0; --continuations) {
            const std::uint32_t next = static_cast<unsigned char>(data[i++]);
            if (next < 0x80 || next > 0xBF) {
                return kInvalid;
            }
        }
    }
    return kValid;
}

// Returns the length of the sequence at the front, or 0 when the text is empty or starts with a
// malformed or cut-off one. It never raises, and it sets code_point only on success.
std::uint32_t WellFormedUtf8Front(StringRef bytes, std::uint32_t* code_point) {
    if (bytes.IsEmpty()) {
        return 0;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.Data());
    const std::uint32_t lead = data[0];
    if (lead < 0x80) {
        *code_point = lead;
        return 1;
    }
    std::uint32_t length = 0;
    std::uint32_t value = 0;
    std::uint32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (length > bytes.Length()) {
        return 0;
    }
    for (std::uint32_t i = 1; i < length; ++i) {
        if ((data[i] & 0xC0) != 0x80) {
            return 0;
        }
        value = (value << 6) | (data[i] & 0x3F);
    }
    // `minimum` is the smallest value that needs this length. C1 81 decodes to 0x41, below 0x80,
    // and is refused as longer than necessary.
    if (value < minimum || value > kMaxCodePoint || IsSurrogate(value)) {
        return 0;
    }
    *code_point = value;
    return length;
}

// Gives the offset where the first bad sequence starts, not that of the byte that breaks it: for
// 41 E2 28 it is 1. Empty text has no bad sequence, and 0 bytes are accepted, unlike in
// DetectUtf8.
std::optional<std::uint32_t> FindInvalidUtf8(StringRef bytes) {
    std::uint32_t offset = 0;
    while (offset < bytes.Length()) {
        std::uint32_t code_point = 0;
        const std::uint32_t used = WellFormedUtf8Front(
            StringRef(bytes.Data() + offset, bytes.Length() - offset), &code_point);
        if (used == 0) {
            return offset;
        }
        offset += used;
    }
    return std::nullopt;
}

}  // namespace qel
