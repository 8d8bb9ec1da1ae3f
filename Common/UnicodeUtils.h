// The Unicode encoding forms: conversion of runs between UTF-8, UTF-16 and UTF-32 in host
// (Nat) or swapped (Swp) byte order, encoding and decoding of single code points, whole-text
// wrappers, run wrappers and a UTF-8 validity test. The system runs on little-endian hosts
// only: host order is little-endian, swapped order big-endian.
//
// Malformed data raises Uni::UnicodeException; what was written before is then lost for the
// caller. A high surrogate followed by a unit that is not a low surrogate only reports a warning
// in the host-order UTF-16 readers (the two units are combined as a pair); the swapped readers
// raise.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Common/StringRef.h"

namespace qel {

// Run routines. Each converts from the start of `in` (in_count units) into `out` (room for
// `capacity` units) while input lasts and the output has room for whole code points, then
// stores the input units read and output units written. They stop early, without error, before
// a code point whose output does not fit and before an incomplete sequence at the end of the
// input (a high surrogate as the last UTF-16 unit, a cut-off UTF-8 sequence).
void UTF32Nat_to_UTF16Nat(const std::uint32_t* in, std::uint32_t in_count, std::uint16_t* out,
                          std::uint32_t capacity, std::uint32_t* read, std::uint32_t* written);
void UTF32Nat_to_UTF16Swp(const std::uint32_t* in, std::uint32_t in_count, std::uint16_t* out,
                          std::uint32_t capacity, std::uint32_t* read, std::uint32_t* written);
void UTF32Swp_to_UTF16Nat(const std::uint32_t* in, std::uint32_t in_count, std::uint16_t* out,
                          std::uint32_t capacity, std::uint32_t* read, std::uint32_t* written);
void UTF32Swp_to_UTF16Swp(const std::uint32_t* in, std::uint32_t in_count, std::uint16_t* out,
                          std::uint32_t capacity, std::uint32_t* read, std::uint32_t* written);
void UTF16Nat_to_UTF32Nat(const std::uint16_t* in, std::uint32_t in_count, std::uint32_t* out,
                          std::uint32_t capacity, std::uint32_t* read, std::uint32_t* written);
void UTF16Nat_to_UTF32Swp(const std::uint16_t* in, std::uint32_t in_count, std::uint32_t* out,
                          std::uint32_t capacity, std::uint32_t* read, std::uint32_t* written);
void UTF16Swp_to_UTF32Nat(const std::uint16_t* in, std::uint32_t in_count, std::uint32_t* out,
                          std::uint32_t capacity, std::uint32_t* read, std::uint32_t* written);
void UTF16Swp_to_UTF32Swp(const std::uint16_t* in, std::uint32_t in_count, std::uint32_t* out,
                          std::uint32_t capacity, std::uint32_t* read, std::uint32_t* written);
void UTF32Nat_to_UTF8(const std::uint32_t* in, std::uint32_t in_count, char* out,
                      std::uint32_t capacity, std::uint32_t* read, std::uint32_t* written);
void UTF32Swp_to_UTF8(const std::uint32_t* in, std::uint32_t in_count, char* out,
                      std::uint32_t capacity, std::uint32_t* read, std::uint32_t* written);
void UTF16Nat_to_UTF8(const std::uint16_t* in, std::uint32_t in_count, char* out,
                      std::uint32_t capacity, std::uint32_t* read, std::uint32_t* written);
void UTF16Swp_to_UTF8(const std::uint16_t* in, std::uint32_t in_count, char* out,
                      std::uint32_t capacity, std::uint32_t* read, std::uint32_t* written);
void UTF8_to_UTF32Nat(const char* in, std::uint32_t in_count, std::uint32_t* out,
                      std::uint32_t capacity, std::uint32_t* read, std::uint32_t* written);
void UTF8_to_UTF32Swp(const char* in, std::uint32_t in_count, std::uint32_t* out,
                      std::uint32_t capacity, std::uint32_t* read, std::uint32_t* written);
void UTF8_to_UTF16Nat(const char* in, std::uint32_t in_count, std::uint16_t* out,
                      std::uint32_t capacity, std::uint32_t* read, std::uint32_t* written);
void UTF8_to_UTF16Swp(const char* in, std::uint32_t in_count, std::uint16_t* out,
                      std::uint32_t capacity, std::uint32_t* read, std::uint32_t* written);

// One code point from UTF-16 units; returns the units used (also stored in `used`): 0 when the
// count is 0 or the text ends after a high surrogate (the code point is then 0), else 1 or 2.
std::uint32_t CodePoint_from_UTF16Nat(const std::uint16_t* in, std::uint32_t count,
                                      std::uint32_t* code_point, std::uint32_t* used);
std::uint32_t CodePoint_from_UTF16Swp(const std::uint16_t* in, std::uint32_t count,
                                      std::uint32_t* code_point, std::uint32_t* used);

// One code point as UTF-16 units; returns the units written (also stored in `written`): 0 when
// the capacity is 0 or a pair does not fit, else 1 or 2. Surrogate code points and values
// above U+10FFFF raise.
std::uint32_t CodePoint_to_UTF16Nat(std::uint32_t code_point, std::uint16_t* out,
                                    std::uint32_t capacity, std::uint32_t* written);
std::uint32_t CodePoint_to_UTF16Swp(std::uint32_t code_point, std::uint16_t* out,
                                    std::uint32_t capacity, std::uint32_t* written);

// The 2 to 4 UTF-8 bytes of a code point of 0x80 or more; returns the bytes written (also in
// `written`), 0 when they do not fit.
std::uint32_t CodePoint_to_UTF8_Multi(std::uint32_t code_point, char* out, std::uint32_t capacity,
                                      std::uint32_t* written);
// Decodes one sequence that begins with a byte of 0x80 or more; returns the bytes used (also in
// `used`), 0 when the count is smaller than the sequence. Overlong forms are accepted.
std::uint32_t CodePoint_from_UTF8_Multi(const char* bytes, std::uint32_t count,
                                        std::uint32_t* code_point, std::uint32_t* used);
// The first code point of the bytes: 0 bytes used for an empty run.
std::uint32_t CodePoint_from_UTF8(const char* bytes, std::uint32_t count, std::uint32_t* code_point,
                                  std::uint32_t* used);
// The code point that ends the bytes, found by looking back at most four bytes.
std::uint32_t CodePoint_from_UTF8_Back(const char* bytes, std::uint32_t count,
                                       std::uint32_t* code_point, std::uint32_t* used);

namespace Uni {
// The UTF-8 bytes of a code point, written into a caller buffer of 8 bytes.
StringRef CodePointToUtf8(std::uint32_t code_point, char* buffer);
}  // namespace Uni

// Whole texts. `out` is emptied first. A text that ends inside a code point raises
// "Incomplete Unicode at end of string".
// UTF-8 bytes to UTF-16 host-order units, appended as raw bytes (two per unit).
void ToUTF16Native(const char* bytes, std::uint32_t count, std::string& out);
// UTF-16 host-order units to UTF-8 bytes.
void FromUTF16Native(const std::uint16_t* units, std::uint32_t count, std::string& out);
// The number of UTF-8 bytes of the units.
std::uint32_t CountUTF8BytesFromUTF16Native(const std::uint16_t* units, std::uint32_t count);

// Read-only units of one encoding form: `count` units from `data`.
template <class tUnit>
struct UnitSpan {
    const tUnit* data;
    std::uint32_t count;
};

// What a run wrapper converted. An empty input gives all four fields 0.
template <class tInUnit, class tOutUnit>
struct ConversionResult {
    const tInUnit* m_rest;       // first input unit not converted
    std::uint32_t m_rest_count;  // input units not converted
    tOutUnit* m_out;             // the output pointer given by the caller
    std::uint32_t m_written;     // output units written
};

// Run wrappers over the run routines of the same forms (host order). The rest of
// UTF8ToUTF32Run is a normal view: no pointer when nothing is left.
ConversionResult<char, std::uint32_t> UTF8ToUTF32Run(StringRef in, std::uint32_t* out,
                                                     std::uint32_t capacity);
ConversionResult<std::uint32_t, char> UTF32ToUTF8Run(UnitSpan<std::uint32_t> in, char* out,
                                                     std::uint32_t capacity);
ConversionResult<std::uint32_t, std::uint16_t> UTF32ToUTF16NativeRun(UnitSpan<std::uint32_t> in,
                                                                     std::uint16_t* out,
                                                                     std::uint32_t capacity);
ConversionResult<std::uint16_t, char> UTF16NativeToUTF8Run(UnitSpan<std::uint16_t> in, char* out,
                                                           std::uint32_t capacity);

// 1 when the bytes are valid UTF-8, 10 otherwise (callers take a result below 2 as valid).
// Valid: at least one byte, no 0 byte, lead bytes C2 to F4 with their continuation bytes;
// surrogate and overlong forms within those lead bytes are not looked at.
std::int32_t DetectUtf8(StringRef bytes);

// The strict form of UTF-8, which raises nothing. The bytes (1 to 4) of the well-formed sequence
// at the front of `bytes`, its code point stored in `code_point`; 0 when the front holds none: an
// empty view, a byte that cannot lead, a sequence cut off by the end or by a byte that does not
// continue it, an overlong form (C0 AF for "/"), a surrogate or a value above U+10FFFF.
std::uint32_t WellFormedUtf8Front(StringRef bytes, std::uint32_t* code_point);
// The offset of the first byte that begins no well-formed sequence, or none when the whole text
// is well-formed UTF-8 (an empty text is).
std::optional<std::uint32_t> FindInvalidUtf8(StringRef bytes);

}  // namespace qel
