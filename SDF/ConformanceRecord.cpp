#include "SDF/ConformanceRecord.h"

namespace qel {
namespace SDF {

void RecordConformanceIssue(ConformanceIssueMap& issues, std::int32_t code) {
    issues[code].m_marked = true;
}

}  // namespace SDF
}  // namespace qel
