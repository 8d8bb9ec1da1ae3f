/*
 * Builds text from a chain of pieces, each of which records a value and a pointer to the piece
 * before it. Creating and adding pieces formats nothing; the work happens in WriteTo, which lists
 * the chain in writing order, reserves an upper bound of characters in the stream, writes the
 * pieces one after another and gives back the unused rest. The other output methods are built on
 * WriteTo. Pieces own neither their predecessors nor the text they refer to, so all of these must
 * still exist when the output is made.
 */
#include "Common/ConcatArg.h"

#include <stb_sprintf.h>

#include <climits>
#include <cstring>

#include "Common/AlignedBuffer.h"
#include "Common/ExceptionKinds.h"
#include "Common/FlexStringStream.h"
#include "Common/MemCopy.h"
#include "Common/StackBackedStorage.h"
#include "Common/StdStringStream.h"

namespace qel {

namespace {

using Pieces = StackBackedStorage<const ConcatArg*, 32>;

// Serves decimal output too, where just the first ten entries are reached.
const char kHexDigits[] = "0123456789abcdef";

// Formats of kinds 1 to 4; no other kind consults the table.
const char* const kDefaultFormats[ConcatArg::kKindCount] = {
    nullptr, "%g",    "%i",    "%u",    "%x",    nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

ConcatArg::Reference ReferenceOf(const void* data, std::uint32_t size) {
    return {data, size};
}

// The largest number of characters a piece can produce.
std::uint64_t RoomOf(const ConcatArg& piece) {
    // The bounds count the sign: -2147483648 takes 11 characters and 4294967295 takes 10. Kinds
    // that write nothing, such as e_format, need no room.
    switch (piece.m_kind) {
        case ConcatArg::e_double:
            return 16;
        case ConcatArg::e_int32:
            return 11;
        case ConcatArg::e_uint32:
            return 10;
        case ConcatArg::e_hex32:
        case ConcatArg::e_color:
            return 8;
        case ConcatArg::e_int64:
            return 21;
        case ConcatArg::e_uint64:
            return 20;
        case ConcatArg::e_hex64:
            return 16;
        case ConcatArg::e_bytes:
            return piece.m_value.ref.size;
        case ConcatArg::e_hex_bytes:
            return 2 * static_cast<std::uint64_t>(piece.m_value.ref.size);
        default:
            return 0;
    }
}

// Writes a 64-bit number in form 'd' (signed decimal), 'u' (unsigned decimal) or 'x'
// (lower-case hexadecimal): at most room - 1 characters, then a zero byte. Returns the number of
// characters written.
std::uint32_t WriteNumber64(char* position, std::uint32_t room, char form, std::uint64_t value) {
    // Digits come out lowest first, so the array is filled from its end. The longest result is 20
    // characters, as in -9223372036854775808.
    char digits[24];
    char* first = digits + sizeof(digits);
    const bool negative = form == 'd' && static_cast<std::int64_t>(value) < 0;
    // The magnitude in unsigned arithmetic, so that the most negative value needs no special case.
    std::uint64_t rest = negative ? 0 - value : value;
    const std::uint64_t base = form == 'x' ? 16 : 10;
    // A do loop, so that zero still yields one digit.
    do {
        *--first = kHexDigits[rest % base];
        rest /= base;
    } while (rest != 0);
    if (negative) {
        *--first = '-';
    }
    std::uint32_t length = static_cast<std::uint32_t>(digits + sizeof(digits) - first);
    // Cutting keeps the leading characters. The room must be at least 1, or room - 1 would wrap.
    if (length > room - 1) {
        length = room - 1;
    }
    mem_copy(position, first, length);
    position[length] = '\0';
    return length;
}

// Writes the hexadecimal pairs of `count` bytes, cut to `room` characters.
std::uint32_t WriteHexPairs(char* position, std::uint32_t room, const unsigned char* bytes,
                            std::uint32_t count) {
    std::uint32_t written = 0;
    for (std::uint32_t i = 0; i < count && written < room; ++i) {
        position[written++] = kHexDigits[bytes[i] >> 4];
        // With an odd room the last pair is cut after its high digit: bytes 0xAB 0xCD in a room of
        // 3 give "abc". No zero byte is added.
        if (written < room) {
            position[written++] = kHexDigits[bytes[i] & 0x0F];
        }
    }
    return written;
}

// Formats a value of kinds 1 to 4 into at most room + 1 bytes including the terminating zero.
template <typename T>
std::uint32_t WriteFormatted(char* position, std::uint32_t room, const char* format, T value) {
    // The limit includes the terminating zero, hence the extra one; the comparison keeps the
    // addition from overflowing an int.
    const int limit = room < INT_MAX ? static_cast<int>(room) + 1 : INT_MAX;
    const int length = stbsp_snprintf(position, limit, format, value);
    if (length <= 0) {
        return 0;
    }
    // Capped at the room, so that a returned length larger than what fitted does not move the
    // cursor too far.
    return static_cast<std::uint32_t>(length) < room ? static_cast<std::uint32_t>(length) : room;
}

// Writes one piece at `position` into at most `room` characters; returns the characters written.
// `formats` is the per-write format table, which kind 13 changes.
std::uint32_t WritePiece(const ConcatArg& piece, char* position, std::uint32_t room,
                         const char* (&formats)[ConcatArg::kKindCount]) {
    const ConcatArg::Value& value = piece.m_value;
    // Several kinds put a zero byte after their text, at position[room] when the room is used up,
    // so the buffer needs one byte beyond the room. The next piece overwrites that zero.
    switch (piece.m_kind) {
        case ConcatArg::e_double:
            return WriteFormatted(position, room, formats[piece.m_kind], value.real);
        case ConcatArg::e_int32:
            return WriteFormatted(position, room, formats[piece.m_kind], value.i32);
        case ConcatArg::e_uint32:
        case ConcatArg::e_hex32:
            return WriteFormatted(position, room, formats[piece.m_kind], value.u32);
        case ConcatArg::e_color:
            // An opaque colour drops its alpha pair: 255, 128, 0, 255 gives "ff8000", while alpha
            // 128 gives "ff800080".
            return WriteHexPairs(position, room, value.rgba, value.rgba[3] == 255 ? 3 : 4);
        case ConcatArg::e_int64:
            return WriteNumber64(position, room + 1, 'd', value.u64);
        case ConcatArg::e_uint64:
            return WriteNumber64(position, room + 1, 'u', value.u64);
        case ConcatArg::e_hex64:
            return WriteNumber64(position, room + 1, 'x', value.u64);
        case ConcatArg::e_bytes: {
            const std::uint32_t length = value.ref.size < room ? value.ref.size : room;
            mem_copy(position, value.ref.data, length);
            position[length] = '\0';
            return length;
        }
        case ConcatArg::e_hex_bytes:
            return WriteHexPairs(position, room, static_cast<const unsigned char*>(value.ref.data),
                                 value.ref.size);
        case ConcatArg::e_format:
            // Kind codes outside the table name no kind and change nothing.
            if (value.ref.size < ConcatArg::kKindCount) {
                // For this piece ref.size carries a kind code and not a length. The change lasts
                // for the following pieces of the same write; a null format restores the default.
                formats[value.ref.size] = value.ref.data != nullptr
                                              ? static_cast<const char*>(value.ref.data)
                                              : kDefaultFormats[value.ref.size];
            }
            return 0;
        default:
            return 0;
    }
}

[[noreturn]] void ThrowRoomTooLarge() {
    throw StorageCapacityException("total <= kMaxBlockBytes", 153, "Common/ConcatArg", "WriteTo",
                                   "required buffer exceeds maximum size", 0);
}

}  // namespace

ConcatArg::Color::Color(std::uint32_t packed) {
    // Copies the bytes as they lie in memory, so which part of the packed number becomes rgba[0]
    // depends on the byte order of the machine.
    std::memcpy(rgba, &packed, sizeof(rgba));
}

ConcatArg::ConcatArg(double value, const ConcatArg* previous)
    : m_previous(previous), m_kind(e_double) {
    m_value.real = value;
}

ConcatArg::ConcatArg(std::int32_t value, const ConcatArg* previous)
    : m_previous(previous), m_kind(e_int32) {
    m_value.i32 = value;
}

ConcatArg::ConcatArg(std::uint32_t value, const ConcatArg* previous)
    : m_previous(previous), m_kind(e_uint32) {
    m_value.u32 = value;
}

ConcatArg::ConcatArg(Hex value, const ConcatArg* previous) : m_previous(previous), m_kind(e_hex32) {
    m_value.u32 = value.value;
}

ConcatArg::ConcatArg(Color value, const ConcatArg* previous)
    : m_previous(previous), m_kind(e_color) {
    std::memcpy(m_value.rgba, value.rgba, sizeof(value.rgba));
}

// Records the address and length of the text, so changes made to those bytes before the output is
// written show up in it.
ConcatArg::ConcatArg(StringRef text, const ConcatArg* previous)
    : m_previous(previous), m_kind(e_bytes) {
    m_value.ref = ReferenceOf(text.Data(), text.Length());
}

ConcatArg::ConcatArg(HexBytes bytes, const ConcatArg* previous)
    : m_previous(previous), m_kind(e_hex_bytes) {
    m_value.ref = ReferenceOf(bytes.bytes.Data(), bytes.bytes.Length());
}

ConcatArg::ConcatArg(const char* text) : ConcatArg(StringRef(text)) {}

ConcatArg::ConcatArg(const std::string& text) : ConcatArg(StringRef(text)) {}

// Packs the kind code into the size field, where WritePiece looks for it.
ConcatArg::ConcatArg(Format format) : m_previous(nullptr), m_kind(e_format) {
    m_value.ref = ReferenceOf(format.format, format.kind);
}

// The new piece points back at this one, and further additions extend the chain from the new
// piece. In a + b + c the last piece leads to b and then to a, which is why WriteTo has to reverse
// the order.
ConcatArg ConcatArg::operator+(std::uint64_t value) const {
    ConcatArg piece;
    piece.m_value.u64 = value;
    piece.m_previous = this;
    piece.m_kind = e_uint64;
    return piece;
}

ConcatArg ConcatArg::operator+(const char* text) const {
    ConcatArg piece(text);
    piece.m_previous = this;
    return piece;
}

ConcatArg ConcatArg::operator+(Format format) const {
    ConcatArg piece(format);
    piece.m_previous = this;
    return piece;
}

StringRef ConcatArg::WriteTo(iStringStream& stream) const {
    // Count the pieces; an array piece stands for its elements.
    std::uint64_t count = 0;
    for (const ConcatArg* piece = this; piece != nullptr; piece = piece->m_previous) {
        count += piece->m_kind == e_array ? piece->m_value.ref.size : 1;
    }

    // List them in writing order, filled from the end while walking backwards. Counts beyond
    // 32 bits are refused by the growth like any other count above the maximum.
    Pieces list;
    const std::uint32_t listed =
        count < UINT32_MAX ? static_cast<std::uint32_t>(count) : UINT32_MAX;
    // Up to 32 pieces need no heap array.
    if (listed > list.GetCapacity()) {
        list.GrowHeapArray(0, listed);
    }
    const ConcatArg** position = list.GetData() + listed;
    // For a + b + c the walk meets c first and puts it in slot 2, then b in slot 1 and a in slot
    // 0. It must visit the same pieces as the count above, so that position ends exactly at the
    // start of the list.
    for (const ConcatArg* piece = this; piece != nullptr; piece = piece->m_previous) {
        if (piece->m_kind == e_array) {
            const ConcatArg* elements = static_cast<const ConcatArg*>(piece->m_value.ref.data);
            // Elements go in from last to first as well, which leaves them in array order. Their
            // own m_previous links are not followed.
            for (std::uint32_t i = piece->m_value.ref.size; i > 0; --i) {
                *--position = &elements[i - 1];
            }
        } else {
            *--position = piece;
        }
    }

    // Reserve the sum of the rooms at once. Elements that are arrays themselves write nothing.
    const ConcatArg* const* pieces = list.GetData();
    std::uint64_t total = 0;
    for (std::uint32_t i = 0; i < listed; ++i) {
        total += RoomOf(*pieces[i]);
    }
    // The sum is kept in 64 bits and tested before the narrowing cast below, which would otherwise
    // cut a large total.
    if (total > kMaxBlockBytes) {
        ThrowRoomTooLarge();
    }
    const WritableSpan<char> room = stream.ExtendChars(static_cast<std::uint32_t>(total));

    const char* formats[kKindCount];
    // A fresh copy for each write, so format changes do not leak into later ones.
    std::memcpy(formats, kDefaultFormats, sizeof(formats));
    char* cursor = room.data;
    std::uint32_t remaining = room.size;
    // A piece may use all that remains, not just its own room. A lone e_int32 with the format
    // "%20i" has 11 characters reserved and is cut to those.
    for (std::uint32_t i = 0; i < listed && remaining > 0; ++i) {
        const std::uint32_t written = WritePiece(*pieces[i], cursor, remaining, formats);
        cursor += written;
        remaining -= written;
    }
    // The reservation was an upper bound: for the single e_int32 value 5, 11 characters were
    // reserved, 1 was written and 10 are dropped here.
    stream.DropBack(remaining);
    // The result covers the whole stream, including what it held before this call.
    return stream.GetContents();
}

StringRef ConcatArg::AssignTo(iStringStream& stream) const {
    // Clearing first makes the result this chain alone. A piece that refers to the stream's own
    // contents must therefore not be written this way.
    stream.Clear();
    return WriteTo(stream);
}

std::string ConcatArg::ToString() const {
    StdStringStream stream;
    WriteTo(stream);
    return stream.TakeString();
}

// The text lives in the caller's stream, so the pointer is of use just as long as the stream
// exists and keeps its contents.
const char* ConcatArg::ToCString(iStringStream& stream) const {
    return AssignTo(stream).DataOrEmpty();
}

SmallString<256> ConcatArg::ToSmallString256() const {
    FlexStringStream<256> stream;
    return SmallString<256>(AssignTo(stream));
}

}  // namespace qel
