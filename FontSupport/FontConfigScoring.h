// The numbers by which the system-font provider ranks fontconfig candidates against a request:
// family names, name matches and similarity, and one penalty score per candidate.
#pragma once

#include <fontconfig/fontconfig.h>

#include <cstdint>

#include "Common/FlexVector.h"
#include "Common/StringRef.h"
#include "FontSupport/FontNameSimilarity.h"
#include "FontSupport/FontRequest.h"

namespace qel {
namespace FontSupport {

// Views into the pattern's "family" strings, in element order.
using FamilyList = FlexVector<StringRef, 4>;

// The score of a candidate, lower is better; the largest value means rejected.
struct CandidateScore {
    std::int32_t score;
    // The weight part of the score; the largest value when rejected before the weight.
    std::int32_t weight_penalty;
    // The match value of the name similarity that gave the name distance.
    std::int32_t match;
    // Always -1.
    std::int32_t last;
};

FamilyList GetPatternFamilies(FcPattern* pattern);

// Whether a family of font `index` of the process-wide font set equals the wanted name when the
// characters " _-.," are disregarded; false without a set or for an index outside it.
bool FontSetFamilyMatches(StringRef wanted, std::int32_t index);

// The largest FontNameSimilarity of the pattern's families against the wanted name, skipping a
// family equal to the one remembered (each family scored is remembered); the smallest 32-bit
// value when no family is scored.
std::int32_t BestFamilySimilarity(FcPattern* pattern, StringRef wanted, StringRef& remembered,
                                  NameSimilarity& record);

// The smallest name distance of the pattern's families to the wanted name (the largest 32-bit
// value without families), with the family that gave it. With a positive reference: the
// reference minus the family's similarity, whose match value goes to `match`; otherwise the
// edit distance, less its share of the common prefix.
std::int32_t BestFamilyDistance(FcPattern* pattern, StringRef wanted, std::int32_t reference,
                                StringRef& family, std::int32_t& match);

// Scores the candidate: rejected without outlines, then slant, weight (the second weight
// serves a wanted regular weight of 80), width, spacing, language (1048576 when the wanted
// languages are missing), character set (a symbol family named as asked may lack codes up to
// 254 of the request's coverage) and name distance. Once the running score passes `limit` the
// scoring stops, rejected. `languages` and `characters` may be none.
CandidateScore ScoreCandidate(FcPattern* pattern, StringRef wanted, std::int32_t slant,
                              std::int32_t weight, std::int32_t second_weight, std::int32_t spacing,
                              std::int32_t limit, const FcLangSet* languages,
                              const FcCharSet* characters, std::int32_t reference,
                              const FontRequest& request);

}  // namespace FontSupport
}  // namespace qel
