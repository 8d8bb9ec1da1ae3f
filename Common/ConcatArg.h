// Text built from typed pieces in one pass. A chain is a run of small pieces, one per value,
// each linked to the piece before it. Nothing is formatted while the chain is built; writing it
// grows the target stream once by the largest text every piece can produce, formats each piece
// straight into that room and gives back what was not needed.
//
// Pieces are temporaries of one expression and do not own what they point to:
//     (ConcatArg("obj ") + number + " " + generation + " R").ToString()
// The chain and everything it views must live until it has been written.
#pragma once

#include <cstdint>
#include <string>

#include "Common/BufferStream.h"
#include "Common/SmallString.h"
#include "Common/StringRef.h"

namespace qel {

class ConcatArg {
public:
    // Kind codes of a piece; the text of each and the room it reserves:
    enum Kind : std::uint32_t {
        e_none = 0,        // nothing
        e_double = 1,      // per-write format, default "%g"; 16
        e_int32 = 2,       // per-write format, default "%i"; 11
        e_uint32 = 3,      // per-write format, default "%u"; 10
        e_hex32 = 4,       // per-write format, default "%x"; 8
        e_color = 5,       // rrggbb when alpha is 255, else rrggbbaa; 8
        e_int64 = 6,       // decimal with a leading "-" when negative; 21
        e_uint64 = 7,      // decimal; 20
        e_hex64 = 8,       // lower-case hexadecimal, no prefix; 16
        e_bytes = 9,       // the bytes as they are; their length
        e_hex_bytes = 10,  // two lower-case digits per byte, high nibble first; twice the length
        e_array = 11,      // the element pieces in order (one level only); their rooms
        e_nothing = 12,    // nothing
        e_format = 13,     // nothing; sets the format of one kind for the rest of the write
    };
    static constexpr std::uint32_t kKindCount = 14;

    // An unsigned 32-bit value written in hexadecimal (kind 4).
    struct Hex {
        explicit Hex(std::uint32_t v) : value(v) {}
        std::uint32_t value;
    };
    // Colour bytes red, green, blue, alpha in memory order (kind 5).
    struct Color {
        Color(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha = 255)
            : rgba{red, green, blue, alpha} {}
        // A packed colour as held in memory: on this little-endian platform red is the lowest
        // byte.
        explicit Color(std::uint32_t packed);
        unsigned char rgba[4];
    };
    // Bytes written as hexadecimal pairs (kind 10).
    struct HexBytes {
        explicit HexBytes(StringRef b) : bytes(b) {}
        StringRef bytes;
    };
    // From this point of the write on, pieces of `kind` use `format`; a null format restores
    // the default. Only kinds 1 to 4 consult formats. The format is a constant of the caller.
    struct Format {
        Format(const char* f, std::uint32_t k) : format(f), kind(k) {}
        const char* format;
        std::uint32_t kind;
    };

    // A pointer with an unsigned 32-bit length (kinds 9, 10), element count (11) or kind code
    // (13).
    struct Reference {
        const void* data;
        std::uint32_t size;
    };
    union Value {
        double real;
        std::int32_t i32;
        std::uint32_t u32;
        std::int64_t i64;
        std::uint64_t u64;
        unsigned char rgba[4];
        Reference ref;
    };

    // Pieces of kinds 6, 8 and 11 have no constructor: they are made by filling in the fields.
    Value m_value;
    const ConcatArg* m_previous;
    std::uint32_t m_kind;

    // A piece of kind 0, the first of its chain.
    ConcatArg() : m_value(), m_previous(nullptr), m_kind(e_none) {}
    ConcatArg(double value, const ConcatArg* previous = nullptr);
    ConcatArg(std::int32_t value, const ConcatArg* previous = nullptr);
    ConcatArg(std::uint32_t value, const ConcatArg* previous = nullptr);
    ConcatArg(Hex value, const ConcatArg* previous = nullptr);
    ConcatArg(Color value, const ConcatArg* previous = nullptr);
    ConcatArg(StringRef text, const ConcatArg* previous = nullptr);
    ConcatArg(HexBytes bytes, const ConcatArg* previous = nullptr);
    // A terminated byte string; null is the empty string.
    ConcatArg(const char* text);
    ConcatArg(const std::string& text);
    ConcatArg(Format format);

    // Appending: a new piece whose previous piece is this one.
    ConcatArg operator+(double value) const { return ConcatArg(value, this); }
    ConcatArg operator+(std::int32_t value) const { return ConcatArg(value, this); }
    ConcatArg operator+(std::uint32_t value) const { return ConcatArg(value, this); }
    ConcatArg operator+(Hex value) const { return ConcatArg(value, this); }
    ConcatArg operator+(std::uint64_t value) const;
    ConcatArg operator+(const char* text) const;
    ConcatArg operator+(StringRef text) const { return ConcatArg(text, this); }
    ConcatArg operator+(Format format) const;

    // Writing the chain that ends with this piece.
    // Appends the chain's text to the stream and returns the stream's whole contents.
    StringRef WriteTo(iStringStream& stream) const;
    // Clears the stream, then WriteTo.
    StringRef AssignTo(iStringStream& stream) const;
    std::string ToString() const;
    // Clears the stream, writes the chain and returns its text, terminated; valid until the
    // stream changes.
    const char* ToCString(iStringStream& stream) const;
    SmallString<256> ToSmallString256() const;
};

}  // namespace qel
