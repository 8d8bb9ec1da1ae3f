/*
 * Scores a candidate against the requested family, then once more against a substitute name if the
 * request is Helvetica or begins with Arial.
 */
#include "FontSupport/FamilyAliases.h"

namespace qel {
namespace FontSupport {

void ScoreFamilyWithAliases(const FamilyPairScorer& scorer, StringRef requested,
                            StringRef candidate) {
    scorer(requested, candidate);
    if (requested.EqualsIgnoreCase("Helvetica")) {
        scorer("Arial He", candidate);
    } else if (requested.Length() >= 5 &&
               StringRef(requested.Data(), 5).EqualsIgnoreCase("Arial") &&
               !requested.Contains(StringRef("nicode"))) {
        // "Arial Narrow" gets here, "Arial Unicode MS" does not.
        scorer("Arimo a", candidate);
    }
}

}  // namespace FontSupport
}  // namespace qel
