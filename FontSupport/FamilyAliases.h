// The family-name aliases of the system font lookup: a requested family that the system's
// fonts may only have under a metric-compatible name is scored against that name too.
#pragma once

#include <functional>

#include "Common/StringRef.h"

namespace qel {
namespace FontSupport {

// Scores a pair of names (requested, candidate); the scorer keeps the best score it has seen.
using FamilyPairScorer = std::function<void(StringRef requested, StringRef candidate)>;

// Feeds (requested, candidate) to the scorer; then, for a requested "Helvetica" (any letter
// case), also ("Arial He", candidate); otherwise, for a requested name whose first five
// characters are "Arial" (any letter case) and that does not contain "nicode", also
// ("Arimo a", candidate).
void ScoreFamilyWithAliases(const FamilyPairScorer& scorer, StringRef requested,
                            StringRef candidate);

}  // namespace FontSupport
}  // namespace qel
