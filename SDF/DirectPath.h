// The way from an indirect object's value down to one direct object inside it, as a list of
// dictionary keys and array indices. It lets a caller find the same place again in another copy
// of that indirect object, such as the object parsed afresh from the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qel {
namespace SDF {

class Obj;

struct DirectPath {
    struct Step {
        // Obj::e_dict: the entry under m_key (also in a stream's dictionary); Obj::e_array: the
        // element at m_index.
        std::int32_t m_kind;
        std::string m_key;
        std::int32_t m_index;
    };
    // Outermost step first.
    using Steps = std::vector<Step>;

    // The object reached from `start` by the steps, or none when a step finds no container of
    // its kind or no entry. An index past the end of an array raises (Obj::GetAt).
    static Obj* Follow(const Steps& path, Obj* start);
};

// Replaces the content of `path` by the steps from the value of `holder` (an indirect object, whose
// value is loaded when needed, or that value itself) to `target`, found by identity. References
// inside the value are not entered: raises "Could not locate the object within its parent indirect
// object" when the target is not directly inside.
void FindDirectPath(Obj& holder, const Obj& target, DirectPath::Steps& path);

}  // namespace SDF
}  // namespace qel
