// The similarity of two family names: the longest shared start, both ways, over aliases.
#include "FontSupport/FontNameSimilarity.h"

#include "FontSupport/FamilyAliases.h"

#include <algorithm>
#include <string>

namespace qel {
namespace FontSupport {

namespace {

// The name in lower case without the characters " _-.,".
std::string Folded(StringRef name) {
    std::string folded;
    for (const char c : std::string(name.Data(), name.Length())) {
        if (StringRef(" _-.,").Contains(c)) {
            continue;
        }
        folded.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return folded;
}

// The length of the longest start of `a` found inside `b`.
std::int32_t LongestStartInside(const std::string& a, const std::string& b) {
    std::size_t length = std::min(a.size(), b.size());
    while (length > 0 && b.find(a.substr(0, length)) == std::string::npos) {
        --length;
    }
    return static_cast<std::int32_t>(length);
}

std::int32_t BothWays(const std::string& a, const std::string& b) {
    return std::max(LongestStartInside(a, b), LongestStartInside(b, a));
}

}  // namespace

std::int32_t FontNameSimilarity(StringRef candidate, StringRef wanted, NameSimilarity& record) {
    const std::string folded_candidate = Folded(candidate);
    const std::string folded_wanted = Folded(wanted);
    record.match = folded_candidate == folded_wanted ? 1 : 0;
    std::int32_t score = 0;
    ScoreFamilyWithAliases(
        [&score](StringRef requested, StringRef scored) {
            score = std::max(score, BothWays(Folded(scored), Folded(requested)));
        },
        wanted, candidate);
    return score;
}

}  // namespace FontSupport
}  // namespace qel
