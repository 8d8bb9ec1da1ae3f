// The conformance record a parser may carry while a conformance check runs: the level of the
// check, the issue codes found so far and whether names that are not UTF-8 are replaced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace qel {
namespace SDF {

// One recorded issue code: marked each time it is recorded, with the details found for it.
struct ConformanceIssue {
    std::set<std::string> m_details;
    bool m_marked = false;
};

using ConformanceIssueMap = std::map<std::int32_t, ConformanceIssue>;

struct ConformanceRecord {
    // 1 to 11 select the checks of names and numbers in four groups: 1-2, 3-5, 6-8 and 9-11.
    // Any other level selects none.
    std::int32_t m_level = 0;
    ConformanceIssueMap m_issues;
    // Non-zero: a name that is not valid UTF-8 is read as the name "null".
    std::uint8_t m_replace_bad_names = 0;
};

// Marks the entry of `code`, inserting it (without details) when it is new. Fails only when
// memory runs out.
void RecordConformanceIssue(ConformanceIssueMap& issues, std::int32_t code);
// The same, adding the number of the object the issue was found in as a detail while the entry
// holds fewer than kMaxIssueDetails.
void RecordConformanceIssue(ConformanceIssueMap& issues, std::int32_t code, std::uint32_t obj_num);
constexpr std::size_t kMaxIssueDetails = 100;

}  // namespace SDF
}  // namespace qel
