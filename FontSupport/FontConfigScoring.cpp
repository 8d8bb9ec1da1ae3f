/*
 * Ranks fontconfig patterns against a font request by adding up penalties: a smaller sum is better
 * and the largest 32-bit value means rejected. ScoreCandidate adds slant, weight, width, spacing
 * and language first and returns once the sum passes the caller's limit, so the character and name
 * comparisons run for the surviving candidates alone. The name part comes from BestFamilyDistance,
 * which measures by similarity or by edits depending on the reference. Family names are views into
 * the pattern's own strings, so the pattern must outlive them.
 */
#include "FontSupport/FontConfigScoring.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "FontSupport/FontConfigFontSet.h"
#include "FontSupport/LibFontConfig.h"
#include "FontSupport/SymbolCodePoints.h"

namespace qel {
namespace FontSupport {

namespace {

constexpr std::int32_t kRejected = std::numeric_limits<std::int32_t>::max();

// Saturates instead of wrapping, so an oversized penalty ends up as the rejected value and not as
// a small or negative, good-looking score.
std::int32_t Clamp(std::int64_t value) {
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

// The integer value of the element, or none.
bool ReadInteger(FcPattern* pattern, const char* object, std::int32_t& value) {
    // On failure `value` keeps what the caller had in it; ScoreCandidate relies on this for its
    // defaults.
    int read = 0;
    if (LibFontConfig().FcPatternGetInteger(pattern, object, 0, &read) != FcResultMatch) {
        return false;
    }
    value = read;
    return true;
}

// Widened before subtracting, since the gap between two 32-bit values of opposite sign may not fit
// in 32 bits.
std::int64_t Distance(std::int32_t a, std::int32_t b) {
    return std::llabs(static_cast<std::int64_t>(a) - b);
}

// Whether the candidate's characters serve the request: a subset of them is wanted, or the
// candidate is a symbol family named as asked whose gaps are codes up to 254.
bool AcceptsCharacters(FcPattern* pattern, const FamilyList& families, StringRef wanted,
                       const FcCharSet* characters, const FontRequest& request) {
    FcCharSet* available = nullptr;
    if (LibFontConfig().FcPatternGetCharSet(pattern, FC_CHARSET, 0, &available) != FcResultMatch) {
        return true;
    }
    if (characters == nullptr || LibFontConfig().FcCharSetIsSubset(characters, available)) {
        return true;
    }
    const StringRef first = families.IsEmpty() ? StringRef() : families[0];
    if (GetSymbolFontRemapBase(first) == 0) {
        return false;
    }
    const bool named_as_asked = wanted.Length() == first.Length() && wanted.EqualsIgnoreCase(first);
    for (std::uint32_t code : request.GetCoverage().ToCodePoints()) {
        // Private-use codes are reduced to their low byte, as symbol fonts repeat one byte-sized
        // table there: 0xF041 is looked up as 0x41. 0xF0FF becomes 255, which is above 254 and so
        // must really be present.
        if (code >= 0xE001 && code <= 0xF8FF) {
            code &= 0xFF;
        }
        if (!LibFontConfig().FcCharSetHasChar(available, code) && (code > 254 || !named_as_asked)) {
            return false;
        }
    }
    return true;
}

}  // namespace

FamilyList GetPatternFamilies(FcPattern* pattern) {
    FamilyList families;
    FcChar8* family = nullptr;
    for (int i = 0;
         LibFontConfig().FcPatternGetString(pattern, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
        families.PushBack(StringRef(reinterpret_cast<const char*>(family)));
    }
    return families;
}

bool FontSetFamilyMatches(StringRef wanted, std::int32_t index) {
    const FcFontSet* set = GetFontConfigFontSet();
    // The index may come from an earlier set, so it is checked against the set in place now.
    if (set == nullptr || index < 0 || index >= set->nfont) {
        return false;
    }
    for (const StringRef family : GetPatternFamilies(set->fonts[index])) {
        if (family.EqualsIgnoring(wanted, " _-.,")) {
            return true;
        }
    }
    return false;
}

std::int32_t BestFamilySimilarity(FcPattern* pattern, StringRef wanted, StringRef& remembered,
                                  NameSimilarity& record) {
    std::int32_t best = std::numeric_limits<std::int32_t>::min();
    for (const StringRef family : GetPatternFamilies(pattern)) {
        // Only the name scored last is remembered, so of the families A, A, B, A the second A is
        // skipped and the last one is scored again. The caller's view keeps pointing into this
        // pattern after the return.
        if (family == remembered) {
            continue;
        }
        remembered = family;
        best = std::max(best, FontNameSimilarity(family, wanted, record));
    }
    return best;
}

std::int32_t BestFamilyDistance(FcPattern* pattern, StringRef wanted, std::int32_t reference,
                                StringRef& family, std::int32_t& match) {
    std::int32_t best = std::numeric_limits<std::int32_t>::max();
    for (const StringRef candidate : GetPatternFamilies(pattern)) {
        const std::uint32_t prefix = candidate.CommonPrefixLength(wanted);
        std::int32_t distance;
        if (reference > 0) {
            NameSimilarity record;
            distance = Clamp(static_cast<std::int64_t>(reference) -
                             FontNameSimilarity(candidate, wanted, record));
            if (distance < best) {
                match = record.match;
            }
        } else {
            const double edits = candidate.EditDistance(wanted, true);
            double reduced = edits;
            // The longer the shared start, the more edits are forgiven: 5 edits after a common
            // prefix of 15 give 5 * (1 - 5/20) = 3.75, rounded to 4, which leaves a distance of 1.
            // Without a common prefix nothing is forgiven. The test for 0 edits avoids 0/0 when
            // the prefix is empty too.
            if (edits > 0) {
                reduced -= std::nearbyint(edits * (1 - edits / (edits + prefix)));
            }
            distance = Clamp(static_cast<std::int64_t>(reduced));
        }
        if (distance < best) {
            best = distance;
            family = candidate;
        }
    }
    return best;
}

CandidateScore ScoreCandidate(FcPattern* pattern, StringRef wanted, std::int32_t slant,
                              std::int32_t weight, std::int32_t second_weight, std::int32_t spacing,
                              std::int32_t limit, const FcLangSet* languages,
                              const FcCharSet* characters, std::int32_t reference,
                              const FontRequest& request) {
    CandidateScore record{kRejected, kRejected, 0, -1};
    FcBool outline = FcFalse;
    if (LibFontConfig().FcPatternGetBool(pattern, FC_OUTLINE, 0, &outline) != FcResultMatch ||
        !outline) {
        return record;
    }
    std::int64_t running = 0;
    std::int32_t value = 0;

    // A pattern without a slant is scored as slant 0, the initial `value`.
    ReadInteger(pattern, FC_SLANT, value);
    const std::int64_t slant_distance = Distance(value, slant);
    // Italic (100) against oblique (110) is a distance of 10 and costs 1; roman (0) against italic
    // costs 256.
    running += slant_distance > 10 ? 256 : slant_distance / 8;
    if (running > limit) {
        return record;
    }

    std::int64_t weight_penalty = 0;
    if (ReadInteger(pattern, FC_WEIGHT, value)) {
        const std::int64_t d1 = Distance(value, weight);
        const std::int64_t d2 = Distance(value, second_weight);
        // With 80 wanted and a second weight of 100, a candidate of 100 costs 0 instead of 20 / 8
        // = 2. A pattern without a weight costs nothing.
        weight_penalty = (weight == 80 && d2 < d1) ? d2 / 8 : d1 / 8;
    }
    // Stored before the limit test, so a candidate rejected for its weight still reports this
    // part.
    record.weight_penalty = Clamp(weight_penalty);
    running += weight_penalty;
    if (running > limit) {
        return record;
    }

    if (ReadInteger(pattern, FC_WIDTH, value)) {
        running += Distance(value, 100) / 2;
        if (running > limit) {
            return record;
        }
    }

    // Reset because `value` still holds the width; a pattern without a spacing counts as
    // proportional, 0.
    value = 0;
    ReadInteger(pattern, FC_SPACING, value);
    running += Distance(value, spacing) / 4;
    if (running > limit) {
        return record;
    }

    if (languages != nullptr) {
        FcLangSet* candidate_languages = nullptr;
        if (LibFontConfig().FcPatternGetLangSet(pattern, FC_LANG, 0, &candidate_languages) !=
                FcResultMatch ||
            !LibFontConfig().FcLangSetContains(candidate_languages, languages)) {
            // A missing language is a heavy penalty and not a rejection: with a limit above
            // 1048576 such a candidate can still win when nothing better exists.
            running += 0x100000;
        }
        if (running > limit) {
            return record;
        }
    }

    const FamilyList families = GetPatternFamilies(pattern);
    if (!AcceptsCharacters(pattern, families, wanted, characters, request)) {
        return record;
    }

    StringRef family;
    std::int32_t match = 0;
    const std::int32_t distance = BestFamilyDistance(pattern, wanted, reference, family, match);
    record.match = match;
    // Without families the distance is the largest 32-bit value, so the candidate stays rejected
    // whatever the limit.
    const std::int64_t total = running + distance;
    if (total <= limit) {
        record.score = Clamp(total);
    }
    return record;
}

}  // namespace FontSupport
}  // namespace qel
