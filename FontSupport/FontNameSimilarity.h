// The similarity of two font family names, by which the system-font provider and the scoring of
// fontconfig candidates rank names that are not equal.
#pragma once

#include <cstdint>

#include "Common/StringRef.h"

namespace qel {
namespace FontSupport {

// The working record of FontNameSimilarity: 1 when the two names were equal with letter case
// and the characters " _-.," disregarded, else 0.
struct NameSimilarity {
    std::int32_t match = 0;
};

// How similar a candidate family name is to the wanted name, larger meaning more similar: the
// longest start of one name (letter case and " _-.," disregarded) found inside the other, taken
// both ways, over the wanted name and its aliases (ScoreFamilyWithAliases: "Arial He" for any
// "Helvetica", "Arimo a" for an "Arial..." name without "nicode").
std::int32_t FontNameSimilarity(StringRef candidate, StringRef wanted, NameSimilarity& record);

}  // namespace FontSupport
}  // namespace qel
