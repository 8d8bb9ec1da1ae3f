// Hyphenation dictionaries in the TeX pattern format (Liang's patterns of "\patterns{" and the
// exception words of "\hyphenation{"), kept sorted in a chain buffer, and the break points of
// single words. A dictionary loads from a file, from a stream of the library, or from the
// built-in UK English patterns (hyph-en-gb).
#pragma once

#include <cstdint>

#include "Morvat/global/ichar.h"
#include "Morvat/global/mvtChainBuff.h"

namespace qel {
namespace Filters {
class Filter;
}

// One pattern or exception: its letters (a "." stands for a word edge) and count + 1 values,
// value k being the number before letter k (for an exception 1 where a hyphen stood).
struct HyphenEntry {
    std::int32_t count;
    ichar* letters;  // NUL-terminated
    std::int32_t* values;
};

struct HyphenDict {
    std::int32_t patternCount;
    HyphenEntry* patterns;  // by letter count, then by letters
    // Slot L (L = 1 to 256, at index L - 1): the index of the first pattern of L letters, -1 when
    // there is none, -2 in the slot after the longest length.
    std::int32_t lengthIndex[256];
    MvtChain* chain;  // holds the entries, letters and values
    std::int32_t exceptionCount;
    HyphenEntry* exceptions;  // by letters
};

// Patterns have at most this many letters.
constexpr std::int32_t kMaxHyphenPatternLetters = 255;

// Loads a dictionary from the stream (which the caller keeps), else from the file at the path
// (the file of that name on the library's resource search path, else the path as given; the
// file stream's exception passes), else the built-in one. "\input" names further ".tex" files
// in the folder of the file opened (of the path, with a stream): without a path (or with one
// without a folder) they are refused with code 5. Gives the dictionary, or none after raising (code
// 4 for memory, 5 for a file that cannot be read, 14 for text that cannot be parsed, a self-include
// or files nested more than 8 deep).
HyphenDict* loadHyphenationDict(const char* path, Filters::Filter* stream);
// Writes into values[k], for k = 0 to n - 2, the number of the position between units k and
// k + 1 of the word (its first n units before a space, ".", ",", ";", ":" or "-"; an odd number
// allows a hyphen there). `values` holds 256 integers zeroed by the caller. Gives 1 when a break
// is allowed; 0, writing nothing, for words of fewer than 2 or more than 253 units.
std::int32_t mvtHyphenateWord(const HyphenDict* dict, const ichar* word, std::int32_t* values);
void freeHyphenationDict(HyphenDict* dict);
// Frees the dictionary and buffer of the globals' hyphenation slot and clears the slot.
void freeGlobalHyphenation();

}  // namespace qel
