// Wildcard matching of wide strings, used to pick output character maps by font name. Pattern
// units: "*" any run, "?" any one unit, a backslash takes the next unit literally, "^" a line
// feed, "$" a carriage return, and, when both capture outputs are given, "[" and "]" record the
// start and end of the captured text. Line breaks in the text that match nothing are skipped.
#pragma once

#include <cstdint>

#include "Morvat/global/ichar.h"

namespace qel {

// The position in the text where the match ended (past line breaks that follow), or none; the
// pattern's "^" and "$" are overwritten with the control units they stand for.
const ichar* mvtWildMatch(const ichar* text, ichar* pattern, const ichar** start, const ichar** end,
                          bool ignoreCase);
// Clears both captures (when given) and matches against a copy of the pattern.
const ichar* mvtWildMatchCopy(const ichar* text, const ichar* pattern, const ichar** start,
                              const ichar** end, bool ignoreCase);
// 1 when the whole text matches the pattern, else 0.
std::int32_t mvtWildMatchAll(const ichar* text, const ichar* pattern, bool ignoreCase);

}  // namespace qel
