// The ordered, reference-counted set of folders in which the library looks for its data files.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>

#include "Common/StringList.h"
#include "Common/UString.h"

namespace qel {
namespace PDF {

// Every path is taken through the path type (Common/Path.h) before it is counted; paths are then
// compared as exact strings. A path is in the list, once, exactly while its count is at least 1,
// in the order in which it was first added. Thread-safe.
class ResourceSearchPaths {
public:
    // Counts the path up; a path whose count was 0 goes to the end of the list.
    void Add(const UString& path);
    // Counts the path down; a path whose count reaches 0 leaves the list, the later ones keeping
    // their order. A path that is not counted changes nothing.
    void Remove(const UString& path);
    // A copy of the list.
    StringList GetList() const;

private:
    struct UnitOrder {
        bool operator()(const UString& a, const UString& b) const { return a.Compare(b) < 0; }
    };

    mutable std::mutex m_mutex;
    std::map<UString, std::int32_t, UnitOrder> m_counts;  // may keep paths counted 0
    StringList m_list;
};

}  // namespace PDF
}  // namespace qel
