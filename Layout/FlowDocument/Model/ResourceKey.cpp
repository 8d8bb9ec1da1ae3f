/*
 * Orders resource keys by name first, and by number only when the names compare equal, giving a
 * strict less-than.
 */
#include "Layout/FlowDocument/Model/Private/ResourceKey.h"

#include "Common/StringRef.h"

namespace qel {
namespace Layout {

bool ResourceKeyLess(const ResourceKey& a, const ResourceKey& b) {
    const int order = StringRef(a.m_name).Compare(StringRef(b.m_name));
    if (order != 0) {
        return order < 0;
    }
    return a.m_number < b.m_number;
}

}  // namespace Layout
}  // namespace qel
