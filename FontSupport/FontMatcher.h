// The font matcher of a JSON font list: which file of which substitute font serves a request.
#pragma once

#include <memory>

#include "Common/WorkerVar.h"
#include "FontSupport/PatternMatcher.h"

namespace qel {
namespace FontSupport {

class FontMatcher {
public:
    // The matcher of a pattern description {"type": "Wildcard" | "String" | "All" | "None"
    // (any letter case), "match": text}; the wildcard "*" gives an All matcher. Raises
    // "Unrecognized matcher type: %s" for any other type, a missing one and a value that is not
    // a dictionary included.
    static std::unique_ptr<iPatternMatcher> CreateFromJson(const WorkerVar& description);
};

}  // namespace FontSupport
}  // namespace qel
