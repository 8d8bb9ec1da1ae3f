/*
 * Scores one name against another in a single greedy pass over the text, taking letters off the
 * front of the pattern as they are found. A matched letter's bonus stays pending as the candidate,
 * so that a better placed repeat of the same letter can still replace it. The last candidate is
 * added after the loop. FuzzyMatchEitherWay makes the pass in both directions, and both functions
 * report the longest run through the settings object.
 */
#include "Common/FuzzyMatch.h"

#include <algorithm>
#include <limits>

#include "Common/CaseMapping.h"

namespace qel {

namespace {

bool IsSeparator(std::uint32_t c) {
    return c == ' ' || c == '_';
}

bool SameLetter(std::uint32_t a, std::uint32_t b) {
    return ToLowerCodePoint(a) == ToLowerCodePoint(b);
}

// True when lower-casing leaves the code point unchanged, so one without case passes both this
// test and IsUpperCase.
bool IsLowerCase(std::uint32_t c) {
    return ToLowerCodePoint(c) == c;
}

bool IsUpperCase(std::uint32_t c) {
    return ToUpperCodePoint(c) == c;
}

// Scores and runs are counted in 64 bits, so that long views cannot overflow them, and reported
// within the 32-bit range.
std::int32_t ToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

bool FuzzyMatch(FuzzyMatchSettings& settings, StringRef pattern, StringRef text,
                std::int32_t& score) {
    // Cleared first, so that malformed UTF-8 raising out of the loop leaves 0 here, not the
    // previous call's run.
    settings.longest_run = 0;
    // For "ab" in "axb" this is 2 - 1 = 1, the same as twice the 2 common bytes minus the longer
    // length 3.
    std::int64_t total = static_cast<std::int64_t>(std::min(pattern.Length(), text.Length())) -
                         pattern.EditDistance(text, false);

    // The best candidate for the current pattern letter: a matched letter whose score is held
    // until a later letter confirms or replaces it.
    bool have_candidate = false;
    std::uint32_t candidate = 0;
    std::int64_t candidate_score = 0;
    StringRef rest_of_pattern = pattern;
    std::int64_t run = 0;
    std::int64_t longest_run = 0;
    // The amounts of separators; they count only when a letter other than a separator follows.
    std::int64_t held_back = 0;
    bool previous_matched = false;
    bool previous_lower = false;
    bool previous_separator = true;
    std::int64_t letter_index = -1;

    StringRef rest_of_text = text;
    std::uint32_t c = 0;
    while (rest_of_text.PopCodePoint(c) != 0) {
        ++letter_index;
        const std::pair<std::uint32_t, std::uint32_t> p = rest_of_pattern.PeekCodePoint(0);
        const bool have_p = p.second != 0;
        const bool next_match = have_p && SameLetter(p.first, c);

        bool rematch = false;
        std::int64_t amount = 0;
        if (have_candidate) {
            rematch = SameLetter(candidate, c);
            const bool pattern_repeat = have_p && SameLetter(candidate, p.first);
            // The candidate is settled once the pattern's next letter is found, or when that next
            // letter is the same letter, since a repeat must then count as a new match.
            if (next_match || pattern_repeat) {
                amount = candidate_score;
                have_candidate = false;
                candidate_score = 0;
            }
        }
        const bool separator = IsSeparator(c);

        if (!next_match && !rematch) {
            longest_run = std::max(longest_run, run);
            run = 0;
            held_back = 0;
            amount += settings.unmatched_letter_penalty;
            previous_matched = false;
        } else {
            if (rest_of_pattern.Length() == pattern.Length()) {
                // With the default settings a first match at index 2 costs 6 and one at index 5
                // costs 9, not 15. The index counts code points, not bytes.
                amount += std::max<std::int64_t>(letter_index * settings.leading_letter_penalty,
                                                 settings.max_leading_letter_penalty);
            }
            std::int64_t new_score = 0;
            // A matched separator neither lengthens nor restarts the run, so "a_b" matched against
            // itself has a longest run of 2.
            if (previous_matched && !separator) {
                ++run;
                new_score = settings.adjacency_bonus;
            } else if (!separator) {
                run = 1;
            }
            if (previous_separator) {
                new_score += settings.separator_bonus;
            }
            if (previous_lower && !separator && IsUpperCase(c)) {
                new_score += settings.camel_case_bonus;
            }
            if (next_match) {
                rest_of_pattern.RemovePrefix(p.second);
            }
            // A repeat wins a tie as well, and the displaced letter then costs one unmatched
            // penalty. With "t" in "at the", the first t holds 0 and the second, after the space,
            // scores 10 and takes over.
            if (new_score >= candidate_score) {
                if (have_candidate) {
                    amount += settings.unmatched_letter_penalty;
                }
                have_candidate = true;
                candidate = c;
                candidate_score = new_score;
            }
            previous_matched = true;
        }

        previous_lower = IsLowerCase(c);
        if (separator) {
            held_back += amount;
        } else {
            total += amount + held_back;
            held_back = 0;
        }
        previous_separator = separator;
    }

    longest_run = std::max(longest_run, run);
    settings.longest_run = ToInt32(longest_run);
    score = ToInt32(total + (have_candidate ? candidate_score : 0) - rest_of_pattern.Length());
    return rest_of_pattern.IsEmpty();
}

bool FuzzyMatchEitherWay(FuzzyMatchSettings& settings, StringRef first, StringRef second,
                         std::int32_t& score) {
    std::int32_t forward_score = 0;
    const bool forward = FuzzyMatch(settings, first, second, forward_score);
    // Saved because the second call overwrites longest_run.
    const std::int32_t forward_run = settings.longest_run;
    std::int32_t backward_score = 0;
    const bool backward = FuzzyMatch(settings, second, first, backward_score);
    settings.longest_run = std::max(forward_run, settings.longest_run);
    // The better score may come from the direction that did not match.
    score = std::max(forward_score, backward_score);
    return forward || backward;
}

}  // namespace qel
