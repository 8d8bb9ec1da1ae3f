// The conformance context of a document: the check level and the issues recorded with it.
#include <mutex>

#include "SDF/Indirect.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace SDF {

std::int32_t SDFDoc::GetConformanceLevel() const {
    // The level and the issues share this mutex, so every access here takes it, reads included.
    const std::lock_guard<std::mutex> lock(m_conformance_mutex);
    return m_conformance.m_level;
}

void SDFDoc::SetConformanceLevel(std::int32_t level) {
    const std::lock_guard<std::mutex> lock(m_conformance_mutex);
    m_conformance.m_level = level;
}

void SDFDoc::RecordConformanceIssue(std::int32_t code, const Obj* obj) {
    const std::lock_guard<std::mutex> lock(m_conformance_mutex);
    // An issue goes under the number of the indirect object found for it; without an object, or
    // without an indirect one, only the code is recorded.
    const Indirect* const indirect = obj != nullptr ? obj->GetIndirectObj() : nullptr;
    if (indirect != nullptr) {
        SDF::RecordConformanceIssue(m_conformance.m_issues, code, indirect->GetObjNum());
    } else {
        SDF::RecordConformanceIssue(m_conformance.m_issues, code);
    }
}

// Returns a copy made under the lock, so a caller can walk it while other threads record more.
ConformanceIssueMap SDFDoc::GetConformanceIssues() const {
    const std::lock_guard<std::mutex> lock(m_conformance_mutex);
    return m_conformance.m_issues;
}

}  // namespace SDF
}  // namespace qel
