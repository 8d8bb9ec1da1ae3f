// Fuzzy matching of names: scores how well the letters of one UTF-8 name appear, in order and
// case-insensitively, within another.
#pragma once

#include <cstdint>

#include "Common/StringRef.h"

namespace qel {

// The scoring constants of FuzzyMatch and the longest run of its last call.
struct FuzzyMatchSettings {
    // A matched letter directly after a matched letter.
    std::int32_t adjacency_bonus = 5;
    // A match after a separator (space or underscore) or at the start of the text.
    std::int32_t separator_bonus = 10;
    // A matched upper-case letter after a lower-case one.
    std::int32_t camel_case_bonus = 10;
    // Per letter of the text before the first matched letter, but in all no less than the
    // maximum leading-letter penalty.
    std::int32_t leading_letter_penalty = -3;
    std::int32_t max_leading_letter_penalty = -9;
    // Per letter passed over or replaced by a better match.
    std::int32_t unmatched_letter_penalty = -1;
    // Result: the longest run of consecutive matched letters.
    std::int32_t longest_run = 0;
};

// Whether every letter of `pattern` appears in order within `text`. The score starts from how
// much the two views have in common (their longest common byte subsequence, twice, minus the
// longer length), gains the bonuses and penalties of the settings and loses one point per
// pattern byte left unmatched. Sets the settings' longest run. Malformed UTF-8 raises
// Uni::UnicodeException; a sequence cut off by the end of a view ends that view.
bool FuzzyMatch(FuzzyMatchSettings& settings, StringRef pattern, StringRef text,
                std::int32_t& score);

// FuzzyMatch both ways: the better score, the longer run, and whether either way matched.
bool FuzzyMatchEitherWay(FuzzyMatchSettings& settings, StringRef first, StringRef second,
                         std::int32_t& score);

}  // namespace qel
