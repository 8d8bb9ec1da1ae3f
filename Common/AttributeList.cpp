/*
 * Walks the name and value pairs up to the null name, wrapping both strings in views without
 * copying characters.
 */
#include "Common/AttributeList.h"

namespace qel {

AttributeList MakeAttributeList(const char* const* attributes) {
    AttributeList list;
    if (attributes == nullptr) {
        return list;
    }
    for (const char* const* pair = attributes; pair[0] != nullptr; pair += 2) {
        list.PushBack(AttributeRef{StringRef(pair[0]), StringRef(pair[1])});
    }
    return list;
}

}  // namespace qel
