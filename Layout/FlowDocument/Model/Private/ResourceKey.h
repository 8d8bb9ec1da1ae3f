// The key of the document's maps from a name and a number to a resource, and its order.
#pragma once

#include <cstdint>
#include <string>

namespace qel {
namespace Layout {

struct ResourceKey {
    std::string m_name;
    std::int32_t m_number = 0;
};

// Whether `a` comes first: by the byte-wise text comparison of the names (a shorter name
// first), then by the numbers.
bool ResourceKeyLess(const ResourceKey& a, const ResourceKey& b);

}  // namespace Layout
}  // namespace qel
