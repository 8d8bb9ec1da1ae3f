// The engine's wide strings: arrays of UTF-16 code units ended by a zero unit, worked on unit by
// unit (a character outside the Basic Multilingual Plane is two units). The conversions between
// wide strings and narrow text (plain bytes, UTF-8, 32-bit wide characters) and the printable
// form used in messages. Every operation takes none as described; allocations use mvtMalloc.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qel {

using ichar = char16_t;

// Units before the terminator; 0 for none.
std::int32_t istrlen(const ichar* s);
// 1 when either is none; else the difference of the first differing units, 0 when equal.
std::int32_t istrcmp(const ichar* a, const ichar* b);
// istrcmp over at most n units; 0 for n = 0.
std::int32_t istrncmp(const ichar* a, const ichar* b, std::int32_t n);
// The first unit equal to c, or none.
const ichar* istrchr(const ichar* s, ichar c);
// The first occurrence of t in s, or none; an empty t finds nothing.
const ichar* istrstr(const ichar* s, const ichar* t);
// Copies s with its terminator; gives the number of units before the terminator.
std::int32_t istrcpy(ichar* d, const ichar* s);
// Copies units of s into d, which holds n units with the terminator. When the whole of s fits
// the terminator is written and the result is none; else the result is the unit of s where
// copying stopped and d is not terminated. *end (when given) is the end of the output.
const ichar* istrncpy(ichar* d, const ichar* s, std::int32_t n, ichar** end);
// Replaces every unit equal to `from` by `to`; gives the count.
std::int32_t istrReplaceChar(ichar* s, ichar from, ichar to);
// A copy in a new block; none for none or after raising code 4.
ichar* istrdup(const ichar* s);
// A wide string of narrow text, byte by byte, or of the UTF-16 behind a byte-order mark
// (0xFE 0xFF big-endian, 0xFF 0xFE little-endian); none after raising code 4 "istrFromC".
ichar* istrFromC(const char* text);
// The same conversion into the caller's array; gives the number of units.
std::int32_t istrCopyFromC(ichar* d, const char* text);
// The UTF-8 form, each unit on its own (a surrogate pair gives two three-byte sequences); none
// after raising code 4 "istrtoUTF8Alloc".
char* istrtoUTF8Alloc(const ichar* s);
// The wide string of UTF-8 text of up to three-byte sequences (a stray continuation byte is a
// unit of its own value); none for none or after raising code 4.
ichar* utf8toistrAlloc(const char* text);
// The same decoding into 32-bit wide characters.
wchar_t* utf8towcharAlloc(const char* text);
// The UTF-8 form of the low 16 bits of each wide character into the caller's buffer of `size`
// bytes (at most size - 1 bytes and a NUL, whole sequences only); gives the bytes written.
std::int32_t wcharToUTF8(char* d, std::int32_t size, const wchar_t* w);
// The same in a new block; none after raising code 4 "istrtoUTF8Alloc".
char* wcharToUTF8Alloc(const wchar_t* w);
// The printable form: units 0x20 to 0x7E as they are, U+E500 dropped, every other unit as
// "<%04x>"; at most 2000 characters, in the globals' buffer until the next call.
const char* istrToPrintable(const ichar* s);
// The length of narrow text; 0 for none.
std::int32_t mvtStrlen(const char* text);
// The first occurrence of the pattern in the text ignoring case; none when either is none or
// the pattern is empty.
const char* mvtStristr(const char* text, const char* pattern);

}  // namespace qel
