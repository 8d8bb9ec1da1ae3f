// Small text routines the engine shares: case-insensitive comparison of narrow text, its shell
// sort, hexadecimal digits, the ASCII test, and the clean-ups of font names and UTF-8 text.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qel {

// 0 when the texts are equal ignoring case, else the difference of the lowered bytes at the
// first mismatch (none counts as empty).
std::int32_t mvtStricmp(const char* a, const char* b);
// Compares at most n bytes ignoring case; at the first mismatch gives the difference of the
// bytes as they are.
std::int32_t mvtStrnicmp(const char* a, const char* b, std::int32_t n);
// Lowers every byte in place; gives 0.
std::int32_t mvtStrLower(char* text);
// Sorts count elements of size bytes into ascending order of compare, with the gap sequence
// gap := (5 * gap - 1) / 11 from the count (gaps of 4 or less become 1).
void shell_sort(void* base, std::size_t count, std::size_t size,
                int (*compare)(const void*, const void*));
// 0 to 15 for a hexadecimal digit of either case, else -1.
std::int32_t hexDigitValue(std::int32_t c);
// 1 when every byte is below 127 (an empty text too), 0 otherwise and for none.
std::int32_t isAsciiText(const char* text);
// The font name without its subset tag ("ABCDEF+Name" gives "Name"), except for the tag
// "+FPEF"; otherwise the name itself.
const char* fontNameWithoutSubset(const char* name);
// Removes every U+0020 from the UTF-8 text, in place.
void utf8RemoveSpaces(char* text);
// Keeps only the letters and digits of the UTF-8 text, in place.
void utf8KeepAlnum(char* text);

}  // namespace qel
