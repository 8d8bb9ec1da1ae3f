/*
 * Records issue codes in a map, inserting an entry on first use; object numbers are kept as
 * decimal text, so a repeated number adds nothing.
 */
#include "SDF/ConformanceRecord.h"

#include <string>

namespace qel {
namespace SDF {

void RecordConformanceIssue(ConformanceIssueMap& issues, std::int32_t code) {
    issues[code].m_marked = true;
}

void RecordConformanceIssue(ConformanceIssueMap& issues, std::int32_t code, std::uint32_t obj_num) {
    ConformanceIssue& issue = issues[code];
    issue.m_marked = true;
    if (issue.m_details.size() < kMaxIssueDetails) {
        issue.m_details.insert(std::to_string(obj_num));
    }
}

}  // namespace SDF
}  // namespace qel
