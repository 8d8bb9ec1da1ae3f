// Stand-in for what the fonts subsystem gives the scoring of fontconfig candidates: the
// similarity of two family names and the process-wide fontconfig font set of the system-font
// provider. The fonts issue replaces this file.
#pragma once

#include <fontconfig/fontconfig.h>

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

// The font set that candidate indexes refer to; none until one is set. The caller keeps the set
// alive while it is set.
FcFontSet* GetFontConfigFontSet();
void SetFontConfigFontSet(FcFontSet* set);

}  // namespace FontSupport
}  // namespace qel
