/*
 * Keeps an ordered folder list and a count per path in step. Add and Remove put the path into its
 * standard text before they take the mutex, then change the count and the list together under it.
 */
#include "PDF/Runtime/ResourceSearchPaths.h"

#include "Common/Path.h"

namespace qel {
namespace PDF {
namespace {

UString AsPathText(const UString& path) {
    return UString(Path::FromUString(path).AsStringRef());
}

}  // namespace

void ResourceSearchPaths::Add(const UString& path) {
    const UString key = AsPathText(path);
    const std::lock_guard<std::mutex> lock(m_mutex);
    // The lookup makes an entry with 0 for a path not seen before, so new and fully removed paths
    // go the same way.
    std::int32_t& count = m_counts[key];
    if (count > 0) {
        ++count;
        return;
    }
    m_list.PushBack(key);
    count = 1;
}

void ResourceSearchPaths::Remove(const UString& path) {
    const UString key = AsPathText(path);
    const std::lock_guard<std::mutex> lock(m_mutex);
    std::int32_t& count = m_counts[key];
    if (count > 1) {
        --count;
        return;
    }
    if (count == 0) {
        return;
    }
    const std::uint32_t length = key.GetLength();
    for (std::uint32_t i = 0; i < m_list.GetCount(); ++i) {
        if (m_list[i].GetLength() == length && m_list[i].Compare(key) == 0) {
            // Swapping moves the removed path to the end, where Resize drops it: taking B from A B
            // C gives A C B, then A C.
            for (std::uint32_t j = i + 1; j < m_list.GetCount(); ++j) {
                m_list[j - 1].Swap(m_list[j]);
            }
            m_list.Resize(m_list.GetCount() - 1);
            break;
        }
    }
    count = 0;
}

StringList ResourceSearchPaths::GetList() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_list;
}

}  // namespace PDF
}  // namespace qel
